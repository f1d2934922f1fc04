#!/usr/bin/env python3
"""Independent reader and writer of backup files, for the test suite.

  essai_croise.py dechiffrer FICHIER PHRASE      prints the decrypted payload
  essai_croise.py chiffrer PHRASE [ITERATIONS]   payload JSON on stdin, file text on stdout
                                                 (no ITERATIONS: the key is left out, 600000 used)
"""
import json
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC


def cle(phrase, sel, iterations):
    kdf = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=bytes(sel), iterations=iterations)
    return kdf.derive(phrase.encode("utf-8"))


def dechiffrer(chemin, phrase):
    with open(chemin, "rb") as f:
        fichier = json.loads(f.read().decode("utf-8"))
    iterations = fichier.get("iterations") or 600000
    clair = AESGCM(cle(phrase, fichier["sel"], iterations)).decrypt(bytes(fichier["iv"]), bytes(fichier["donnees"]), None)
    sys.stdout.write(clair.decode("utf-8"))


def chiffrer(phrase, iterations):
    clair = json.dumps(json.loads(sys.stdin.read()), separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    sel = os.urandom(16)
    iv = os.urandom(12)
    donnees = AESGCM(cle(phrase, sel, iterations or 600000)).encrypt(iv, clair, None)
    fichier = {"version": 1, "algorithme": "AES-256-GCM", "kdf": "PBKDF2-SHA-256"}
    if iterations:
        fichier["iterations"] = iterations
    fichier.update({"sel": list(sel), "iv": list(iv), "donnees": list(donnees)})
    sys.stdout.write(json.dumps(fichier, indent=2))


if __name__ == "__main__":
    if sys.argv[1] == "dechiffrer":
        dechiffrer(sys.argv[2], sys.argv[3])
    else:
        chiffrer(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else None)
