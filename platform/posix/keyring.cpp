// The password key in the desktop's Secret Service, through libsecret (see keyring.h). The
// key is never logged; every copy of it outside libsecret's own secure memory is wiped.

#include "platform/posix/keyring.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <sodium.h>
#include <string_view>
#include <sys/stat.h>

namespace platform::posix {

namespace {

constexpr const char* kLabel = "Quorvel password key";
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

const SecretSchema& Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.quorvel.Quorvel";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return schema;
}

// Whether a session bus is known without starting one: GLib would otherwise launch a bus
// of its own for this process (autolaunch) where neither of these is there.
bool SessionBusKnown() {
    if (const char* address = getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

// One use of the Secret Service: the session bus, if the service is on it, and the
// service object with a session for passing secrets. Both are let go at the end, so that
// the next use connects afresh.
class Use {
public:
    Use() {
        if (!SessionBusKnown())
            return;
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus)
            return;
        // Shared with anything else in the process that asks GLib for the session bus;
        // its end must not end the program.
        g_dbus_connection_set_exit_on_close(m_bus, FALSE);
        GVariant* owned = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (!owned)
            return;
        gboolean there = FALSE;
        g_variant_get(owned, "(b)", &there);
        g_variant_unref(owned);
        m_present = there;
        if (m_present)
            m_service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                                 SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    }
    ~Use() {
        if (m_service)
            g_object_unref(m_service);
        if (m_bus)
            g_object_unref(m_bus);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // A Secret Service is on the bus.
    bool present() const { return m_present; }
    // It answered, with a session for secrets; null when it did not.
    SecretService* service() const { return m_service; }

private:
    GDBusConnection* m_bus = nullptr;
    bool m_present = false;
    SecretService* m_service = nullptr;
};

GHashTable* Attributes() {
    return secret_attributes_build(&Schema(), "purpose", "password-key", nullptr);
}

// Decodes the item's text into `key`; false for anything but a key.
bool DecodeKey(std::string_view text, std::string& key) {
    key.assign(crypto_secretbox_KEYBYTES + 1, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    const bool decoded =
        sodium_base642bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), text.data(),
                          text.size(), nullptr, &length, &end, kBase64Variant) == 0 &&
        end == text.data() + text.size() && length == crypto_secretbox_KEYBYTES;
    if (!decoded) {
        sodium_memzero(key.data(), key.size());
        key.clear();
        return false;
    }
    key.resize(length);
    return true;
}

} // namespace

KeyringState LoadKeyringKey(std::string& key) {
    const Use use;
    if (!use.present())
        return KeyringState::Absent;
    if (!use.service())
        return KeyringState::Unreachable;
    GHashTable* attributes = Attributes();
    GError* error = nullptr;
    GList* items = secret_service_search_sync(
        use.service(), &Schema(), attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(attributes);
    if (error) {
        g_error_free(error);
        return KeyringState::Unreachable;
    }
    if (!items)
        return KeyringState::NoKey;

    auto* item = static_cast<SecretItem*>(items->data);
    KeyringState state = KeyringState::Unreachable;
    // A keyring the user did not unlock keeps its items locked, their secrets unread.
    if (!secret_item_get_locked(item)) {
        if (SecretValue* value = secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* text = secret_value_get(value, &length);
            state = DecodeKey(std::string_view(text, length), key) ? KeyringState::Loaded
                                                                   : KeyringState::Damaged;
            secret_value_unref(value);
        }
    }
    g_list_free_full(items, g_object_unref);
    return state;
}

bool StoreKeyringKey(const std::string& key) {
    const Use use;
    if (!use.service())
        return false;
    std::string text(sodium_base64_ENCODED_LEN(key.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(key.data()),
                      key.size(), kBase64Variant);
    text.resize(text.size() - 1); // the terminating NUL
    SecretValue* value = secret_value_new(text.data(), gssize(text.size()), "text/plain");
    sodium_memzero(text.data(), text.size());
    GHashTable* attributes = Attributes();
    const gboolean stored =
        secret_service_store_sync(use.service(), &Schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                  kLabel, value, nullptr, nullptr);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    return stored;
}

} // namespace platform::posix
