/* A GIO TLS backend for tests: GnuTLS's own backend in every respect but its trusted roots, which are the
 * certificates of the file named by TEST_TLS_CA_FILE. Chains, names and dates are checked as ever. Chosen
 * with GIO_USE_TLS=testca and GIO_EXTRA_MODULES naming this module's folder. */
#include <gio/gio.h>

/* Registers a GIO TLS backend named "testca" that answers type queries by asking an instance of
   the "gnutls" backend and builds the default certificate database itself. Loading the module
   registers the type and its extension; the interface init then fills the function table that GIO
   calls. Connections made through it thus have GnuTLS's own types, while the default database
   holds the roots of the test's file. */
typedef struct
{
    GObject parent;
    GTlsDatabase* database;
} TestTlsBackend;

typedef struct
{
    GObjectClass parent_class;
} TestTlsBackendClass;

static void test_tls_backend_interface_init(GTlsBackendInterface* iface);

/* The dynamic form ties the type to a GTypeModule: it also generates
   test_tls_backend_register_type, which g_io_module_load must call before the type exists. */
G_DEFINE_DYNAMIC_TYPE_EXTENDED(TestTlsBackend, test_tls_backend, G_TYPE_OBJECT, 0,
                               G_IMPLEMENT_INTERFACE_DYNAMIC(G_TYPE_TLS_BACKEND,
                                                             test_tls_backend_interface_init))

/* GnuTLS's backend, which does the work. */
static GTlsBackendInterface* gnutls_backend(void)
{
    /* Created on the first call and never released, so the function table returned below stays
       valid for the process's life. */
    static GTlsBackend* backend = NULL;
    if (!backend)
    {
        GIOExtensionPoint* point = g_io_extension_point_lookup(G_TLS_BACKEND_EXTENSION_POINT_NAME);
        GIOExtension* gnutls = g_io_extension_point_get_extension_by_name(point, "gnutls");
        /* g_error aborts the process, so nothing below runs with a null extension. */
        if (!gnutls)
            g_error("testca: GnuTLS's GIO module is missing");
        backend = g_object_new(g_io_extension_get_type(gnutls), NULL);
    }
    return G_TLS_BACKEND_GET_INTERFACE(backend);
}

/* These interface slots take no arguments, so one macro can make them; each asks GnuTLS's table
   when it is called, not at load. */
#define FORWARDED_TYPE(name)                                                                                 \
    static GType name(void)                                                                                  \
    {                                                                                                        \
        return gnutls_backend()->name();                                                                     \
    }
FORWARDED_TYPE(get_certificate_type)
FORWARDED_TYPE(get_client_connection_type)
FORWARDED_TYPE(get_server_connection_type)
FORWARDED_TYPE(get_file_database_type)
FORWARDED_TYPE(get_dtls_client_connection_type)
FORWARDED_TYPE(get_dtls_server_connection_type)

static gboolean supported(GTlsBackend* backend)
{
    (void)backend;
    return TRUE;
}

static GTlsDatabase* get_default_database(GTlsBackend* backend)
{
    TestTlsBackend* self = (TestTlsBackend*)backend;
    /* Loaded on first demand and then kept; after a failure the field stays null, so the next call
       tries the file again. */
    if (!self->database)
    {
        GError* error = NULL;
        self->database = g_tls_file_database_new(g_getenv("TEST_TLS_CA_FILE"), &error);
        if (!self->database)
        {
            g_warning("testca: %s", error->message);
            g_error_free(error);
            return NULL;
        }
    }
    /* The caller gets a reference of its own to drop; the backend keeps the first one for later
       calls. */
    return g_object_ref(self->database);
}

static void test_tls_backend_interface_init(GTlsBackendInterface* iface)
{
    iface->supports_tls = supported;
    iface->supports_dtls = supported;
    iface->get_certificate_type = get_certificate_type;
    iface->get_client_connection_type = get_client_connection_type;
    iface->get_server_connection_type = get_server_connection_type;
    iface->get_file_database_type = get_file_database_type;
    iface->get_default_database = get_default_database;
    iface->get_dtls_client_connection_type = get_dtls_client_connection_type;
    iface->get_dtls_server_connection_type = get_dtls_server_connection_type;
}

static void test_tls_backend_init(TestTlsBackend* self)
{
    self->database = NULL;
}

static void test_tls_backend_class_init(TestTlsBackendClass* klass)
{
    (void)klass;
}

static void test_tls_backend_class_finalize(TestTlsBackendClass* klass)
{
    (void)klass;
}

G_MODULE_EXPORT void g_io_module_load(GIOModule* module)
{
    /* Must come first: test_tls_backend_get_type returns the id that this call stores. */
    test_tls_backend_register_type(G_TYPE_MODULE(module));
    g_io_extension_point_implement(G_TLS_BACKEND_EXTENSION_POINT_NAME, test_tls_backend_get_type(), "testca",
                                   0);
    /* Types of a dynamic module stay registered for the process's life. */
    g_type_module_use(G_TYPE_MODULE(module));
}

G_MODULE_EXPORT void g_io_module_unload(GIOModule* module)
{
    (void)module;
}
