// The password key in the desktop's Secret Service, through libsecret (see keyring.h). The
// key is never logged; every copy of it outside libsecret's own secure memory is wiped.
//
// libsecret and the GLib libraries under it (GIO, GObject and theirs, eight in all) are
// loaded with dlopen when the keyring is first used, not linked: loading and setting them
// up cost every start some 10% of its time and over a MiB, and most starts never touch a
// stored password. Only their headers are used here, for the types.

#include "platform/posix/keyring.h"

#include <cstdlib>
#include <dlfcn.h>
#include <libsecret/secret.h>
#include <optional>
#include <sodium.h>
#include <string_view>
#include <sys/stat.h>

namespace platform::posix {

namespace {

// Every function of libsecret, GIO, GObject and GLib this file calls.
#define QUORVEL_KEYRING_FUNCTIONS(F)                                                               \
    F(g_bus_get_sync)                                                                              \
    F(g_dbus_connection_set_exit_on_close)                                                         \
    F(g_dbus_connection_call_sync)                                                                 \
    F(g_variant_new)                                                                               \
    F(g_variant_get)                                                                               \
    F(g_variant_unref)                                                                             \
    F(g_object_unref)                                                                              \
    F(g_hash_table_unref)                                                                          \
    F(g_error_free)                                                                                \
    F(g_list_free_full)                                                                            \
    F(secret_service_get_type)                                                                     \
    F(secret_service_open_sync)                                                                    \
    F(secret_service_search_sync)                                                                  \
    F(secret_service_store_sync)                                                                   \
    F(secret_attributes_build)                                                                     \
    F(secret_item_get_locked)                                                                      \
    F(secret_item_get_secret)                                                                      \
    F(secret_value_new)                                                                            \
    F(secret_value_get)                                                                            \
    F(secret_value_unref)

// The functions above, each a member named as the function.
struct Library {
#define QUORVEL_KEYRING_MEMBER(name) decltype(&::name) name = nullptr;
    QUORVEL_KEYRING_FUNCTIONS(QUORVEL_KEYRING_MEMBER)
#undef QUORVEL_KEYRING_MEMBER
};

// libsecret, loaded on the first call and kept for the rest of the run (GObject's types
// cannot be unloaded); null when it, or any function of it, cannot be had. The GLib
// functions are found through it, among the libraries it depends on.
const Library* Secret() {
    static const std::optional<Library> library = []() -> std::optional<Library> {
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle)
            return std::nullopt;
        Library loaded;
        bool complete = true;
#define QUORVEL_KEYRING_BIND(name)                                                                 \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                       \
    complete = complete && loaded.name;
        QUORVEL_KEYRING_FUNCTIONS(QUORVEL_KEYRING_BIND)
#undef QUORVEL_KEYRING_BIND
        if (!complete)
            return std::nullopt;
        return loaded;
    }();
    return library ? &*library : nullptr;
}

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
// the next use connects afresh. Without a session bus nothing is loaded.
class Use {
public:
    Use() {
        if (!SessionBusKnown())
            return;
        m_secret = Secret();
        if (!m_secret) {
            // Whether a Secret Service is there cannot be told: it may hold the key.
            m_present = true;
            return;
        }
        m_bus = m_secret->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus)
            return;
        // Shared with anything else in the process that asks GLib for the session bus;
        // its end must not end the program.
        m_secret->g_dbus_connection_set_exit_on_close(m_bus, FALSE);
        // A GVariantType is its type string; G_VARIANT_TYPE would call into GLib to check it.
        GVariant* owned = m_secret->g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", m_secret->g_variant_new("(s)", "org.freedesktop.secrets"),
            reinterpret_cast<const GVariantType*>("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        if (!owned)
            return;
        gboolean there = FALSE;
        m_secret->g_variant_get(owned, "(b)", &there);
        m_secret->g_variant_unref(owned);
        m_present = there;
        if (m_present)
            m_service =
                m_secret->secret_service_open_sync(m_secret->secret_service_get_type(), nullptr,
                                                   SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    }
    ~Use() {
        if (m_service)
            m_secret->g_object_unref(m_service);
        if (m_bus)
            m_secret->g_object_unref(m_bus);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // A Secret Service is on the bus, or may be: libsecret could not be loaded to ask.
    bool present() const { return m_present; }
    // It answered, with a session for secrets; null when it did not.
    SecretService* service() const { return m_service; }
    // libsecret's functions; set whenever service() is.
    const Library& secret() const { return *m_secret; }

private:
    const Library* m_secret = nullptr;
    GDBusConnection* m_bus = nullptr;
    bool m_present = false;
    SecretService* m_service = nullptr;
};

GHashTable* Attributes(const Library& secret) {
    return secret.secret_attributes_build(&Schema(), "purpose", "password-key", nullptr);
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
    const Library& secret = use.secret();
    GHashTable* attributes = Attributes(secret);
    GError* error = nullptr;
    GList* items = secret.secret_service_search_sync(
        use.service(), &Schema(), attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    secret.g_hash_table_unref(attributes);
    if (error) {
        secret.g_error_free(error);
        return KeyringState::Unreachable;
    }
    if (!items)
        return KeyringState::NoKey;

    auto* item = static_cast<SecretItem*>(items->data);
    KeyringState state = KeyringState::Unreachable;
    // A keyring the user did not unlock keeps its items locked, their secrets unread.
    if (!secret.secret_item_get_locked(item)) {
        if (SecretValue* value = secret.secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* text = secret.secret_value_get(value, &length);
            state = DecodeKey(std::string_view(text, length), key) ? KeyringState::Loaded
                                                                   : KeyringState::Damaged;
            secret.secret_value_unref(value);
        }
    }
    secret.g_list_free_full(items, secret.g_object_unref);
    return state;
}

bool StoreKeyringKey(const std::string& key) {
    const Use use;
    if (!use.service())
        return false;
    const Library& secret = use.secret();
    std::string text(sodium_base64_ENCODED_LEN(key.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(key.data()),
                      key.size(), kBase64Variant);
    text.resize(text.size() - 1); // the terminating NUL
    SecretValue* value = secret.secret_value_new(text.data(), gssize(text.size()), "text/plain");
    sodium_memzero(text.data(), text.size());
    GHashTable* attributes = Attributes(secret);
    const gboolean stored = secret.secret_service_store_sync(use.service(), &Schema(), attributes,
                                                             SECRET_COLLECTION_DEFAULT, kLabel,
                                                             value, nullptr, nullptr);
    secret.g_hash_table_unref(attributes);
    secret.secret_value_unref(value);
    return stored;
}

} // namespace platform::posix
