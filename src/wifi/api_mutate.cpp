/*
 * Applies one change sent by a collaborator session to the served module tables. mutate checks the
 * session, role, parameters, table, repeated operation id and pending count, then passes the
 * change to remove_record or store_record. Both write the change to disk before touching memory.
 * They then update the table and deletion markers, record the operation id, queue the change as
 * pending and raise the revision. An operation id already applied answers success without being
 * applied again.
 */
#include <algorithm>

#include "wifi/api_support.hpp"
#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace wifi {
namespace {

using nlohmann::json;

// Removes the deletion markers of one record; the kept text of the markers is
// only dropped when one was actually there.
void remove_markers(ServerState& state, const std::string& table, const std::string& id) {
    const auto matches = [&](const json& marker) {
        return text_field(marker, "table") == table && text_field(marker, "id") == id;
    };
    const json& markers = state.tombstones.get();
    // The read-only view is checked first, so that edit is called only when a marker actually
    // matches.
    if (std::none_of(markers.begin(), markers.end(), matches)) return;
    json& list = state.tombstones.edit();
    // Non-matching markers are moved into a new array in their order. Every matching marker is
    // dropped, not only the first.
    json kept = json::array();
    for (auto& marker : list)
        if (!matches(marker)) kept.push_back(std::move(marker));
    list = std::move(kept);
}

Response pending_full() {
    Response busy = error_response(503,
                                   "L'appareil maître n'a pas encore repris les modifications en attente. "
                                   "Réessayez dans quelques secondes.");
    // Tells the client after how many seconds to retry.
    busy.retry_after_s = k_busy_retry_after_s;
    return busy;
}

Response not_saved() {
    return error_response(503,
                          "L'appareil maître ne peut pas enregistrer la modification (disque plein ou inaccessible).");
}

// The id is not looked up, so deleting a record that is absent still saves a change, adds a marker
// and raises the revision.
Response remove_record(ServerState& state, const std::string& table, const std::string& op_uuid,
                       const std::string& author, const json& body) {
    const std::string id = text_field(body, "id");
    if (id.empty()) return error_response(400, "Identifiant à supprimer manquant.");
    const std::string now_text = iso_time_text(state.now());
    json change = {{"op_uuid", op_uuid}, {"type", "delete"}, {"table", table}, {"id", id}, {"utilisateur", author}};
    // On disk first: a change answered as accepted survives a crash.
    if (!save_before_accepting(state, change, op_uuid)) return not_saved();
    state.tables.remove_records(table, id);
    // Old markers of the record are removed before the new one is added, so after a delete the
    // record has exactly one marker.
    remove_markers(state, table, id);
    state.tombstones.edit().push_back({{"table", table}, {"id", id}, {"deleted_at", now_text}, {"deleted_by", author}});
    state.applied_op_uuids.append(op_uuid);
    // Only the newest k_applied_op_window ids are kept. An id older than that is no longer
    // recognised as already applied.
    state.applied_op_uuids.keep_newest(k_applied_op_window);
    add_pending_change(state, std::move(change));
    raise_revision(state);
    return json_response(200, {{"ok", true}, {"revision", state.revision}});
}

Response store_record(ServerState& state, const std::string& table, const std::string& op_uuid,
                      const std::string& author, const json& body) {
    const auto sent = body.find("record");
    if (sent == body.end() || !sent->is_object()) return error_response(400, "Enregistrement manquant.");
    const std::string id = text_field(*sent, "id");
    if (id.empty()) return error_response(400, "Identifiant d'enregistrement manquant.");

    const ServedTable& entry = state.tables.entry(table);
    // A table whose served entry is not a list cannot hold records and is refused.
    if (!entry.is_list) return error_response(400, "Table de données invalide sur l'appareil maître : " + table);
    const auto existing_record =
        std::find_if(entry.records.begin(), entry.records.end(), [&](const ServedRecord& r) { return r.id == id; });

    const std::int64_t now = state.now();
    const std::string now_text = iso_time_text(now);
    std::optional<std::uint64_t> base_version;
    if (const auto base = body.find("base_version"); base != body.end()) base_version = non_negative_integer(*base);
    const bool force = is_true(body, "force");

    // A new record starts at version 1. For an existing record, a base_version below the stored
    // version conflicts unless force is set; otherwise the version becomes one more than the
    // larger of the two. For example, with stored 3: base 3 gives 4, base 2 gives 409, base 2 with
    // force gives 4, and no base gives 4.
    std::uint64_t version = 1;
    std::string created = now_text;
    if (existing_record != entry.records.end()) {
        // Parsed with exceptions on. A malformed stored text throws, and handle_api answers that
        // with a 500.
        const json existing = json::parse(existing_record->text);
        const auto stored_version = existing.find("version_enregistrement");
        const std::uint64_t current =
            stored_version == existing.end() ? 1 : non_negative_integer(*stored_version).value_or(1);
        if (base_version && !force && *base_version < current) {
            return json_response(409, {
                                          {"ok", false},
                                          {"conflit", true},
                                          {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                          {"current", existing},
                                          {"revision", state.revision},
                                      });
        }
        version = std::max(current, base_version.value_or(0)) + 1;
        // The creation time is kept from the stored record when it is a string. Otherwise it
        // becomes now.
        if (const auto c = existing.find("cree_le"); c != existing.end() && c->is_string())
            created = c->get<std::string>();
    }

    // These server fields overwrite whatever the client sent under the same keys, and
    // est_formation is always stored as false.
    json stored = *sent;
    stored["version_enregistrement"] = version;
    stored["op_uuid"] = op_uuid;
    stored["cree_le"] = created;
    stored["modifie_le"] = now_text;
    stored["est_formation"] = false;

    ServedRecord served = served_record(stored);
    // The pull hands every pending change to the main device at once: their
    // total stays bounded, and a change that does not fit is refused, not lost.
    if (state.pending_bytes + served.text.size() > k_max_pending_bytes) return pending_full();
    json change = {
        {"op_uuid", op_uuid}, {"type", "upsert"}, {"table", table}, {"record", stored}, {"utilisateur", author}};
    // On disk first: a change answered as accepted survives a crash.
    if (!save_before_accepting(state, change, op_uuid)) return not_saved();
    // The table changes only after the save has succeeded, so a refused save leaves memory
    // untouched.
    state.tables.put_record(table, std::move(served));
    remove_markers(state, table, id);
    state.applied_op_uuids.append(op_uuid);
    state.applied_op_uuids.keep_newest(k_applied_op_window);
    add_pending_change(state, std::move(change));
    raise_revision(state);
    // The answer carries the record as stored, with the server fields, so the client can adopt its
    // new version.
    return json_response(200, {{"ok", true}, {"record", std::move(stored)}, {"revision", state.revision}});
}

}  // namespace

Response mutate(const std::string& bearer, const json& body, ServerState& state) {
    SessionCheck check = check_session(state, bearer);
    if (check.refusal) return std::move(*check.refusal);
    const json& session = *check.session;
    // The account's role now, from the latest snapshot: a change of role
    // reaches the sessions already open.
    const std::string role = text_field(*check.account, "role", "lecteur");
    // A session without an identifiant is credited to "collab". A missing role above counts as a
    // reader.
    const std::string author = text_field(session, "identifiant", "collab");
    const std::string type = text_field(body, "type");

    // Role checks come first: a reader is refused even a change already applied.
    if (role == "lecteur") return error_response(403, "Rôle Lecteur : accès strictement en lecture seule.");
    // Deleting needs a role other than reader and operator. Any type other than delete is allowed
    // for an operator here.
    if (type == "delete" && role == "operateur")
        return error_response(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");

    const std::string table = text_field(body, "table");
    const std::string op_uuid = text_field(body, "op_uuid");
    if (table.empty() || op_uuid.empty())
        return error_response(400, "Paramètres de mutation incomplets (table/op_uuid).");
    // Operation ids are UUIDs; the applied list keeps a thousand of them.
    if (op_uuid.size() > k_max_op_uuid_bytes) return error_response(400, "Identifiant d'opération invalide (op_uuid).");
    // Accounts, invitations and settings change only on the main device.
    if (!is_module_table(table))
        return error_response(400, "Table de module inconnue : " + first_scalars(repair_utf8(table), 64));
    // A repeated op_uuid answers ok with "idempotent" and touches nothing. Its type and body are
    // not compared with those of the first attempt.
    if (state.applied_op_uuids.contains(op_uuid))
        return json_response(200, {{"ok", true}, {"idempotent", true}, {"revision", state.revision}});
    // Bounds the number of pending changes. The byte bound is checked only for upserts, in
    // store_record.
    if (state.pending.size() >= k_max_pending_changes) return pending_full();

    if (type == "delete") return remove_record(state, table, op_uuid, author, body);
    if (type == "upsert") return store_record(state, table, op_uuid, author, body);
    return error_response(400, "Type de mutation inconnu.");
}

}  // namespace wifi
