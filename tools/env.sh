# Sourced by every script that runs node, npm or npx: puts the Node.js that
# tools/setup.sh installed into the checkout (when the system's is too old)
# first on PATH.
_vorela_racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -x "$_vorela_racine/.outils/node/bin/node" ]; then
  case ":$PATH:" in
    *":$_vorela_racine/.outils/node/bin:"*) ;;
    *) export PATH="$_vorela_racine/.outils/node/bin:$PATH" ;;
  esac
fi
unset _vorela_racine
