/* A minimal LV2 host on lilv that restores saved states into the plug-in the way a session
   host does, and reports what the plug-in saves afterwards.

     torvane_lv2_state_host URI STATE.xml CHUNK...

   It instantiates the plug-in, restores the XML text of STATE.xml (wrapped and encoded as the
   plug-in's own chunks are) and checks that the plug-in now saves a different state than its
   default one; then it restores each CHUNK, a raw chunk string as a session file would hold it,
   and checks that the plug-in still saves exactly that state. Exit 0 when every check holds;
   a plug-in that throws or crashes ends the process. */
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* urid:map and urid:unmap over a growing table of URIs. */
static char** uris = NULL;
static uint32_t numUris = 0;

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void)handle;
    for (uint32_t i = 0; i < numUris; ++i)
        if (strcmp (uris[i], uri) == 0)
            return i + 1;
    uris = realloc (uris, (numUris + 1) * sizeof (char*));
    uris[numUris] = strdup (uri);
    return ++numUris;
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void)handle;
    return urid >= 1 && urid <= numUris ? uris[urid - 1] : NULL;
}

/* The framework's chunk encoding: "<size>.<characters>", six bits per character taken from
   the data least significant bit first. */
static char* encodeChunk (const unsigned char* data, size_t size)
{
    static const char table[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const size_t numChars = (size * 8 + 5) / 6;
    char* text = malloc (numChars + 32);
    int at = sprintf (text, "%zu.", size);
    for (size_t i = 0; i < numChars; ++i)
    {
        unsigned value = 0;
        for (unsigned bit = 0; bit < 6; ++bit)
        {
            const size_t n = i * 6 + bit;
            if (n / 8 < size && (data[n / 8] >> (n % 8)) & 1)
                value |= 1u << bit;
        }
        text[at++] = table[value];
    }
    text[at] = 0;
    return text;
}

/* The state in its Turtle form with its chunk replaced. */
static char* withChunk (const char* turtle, const char* chunk)
{
    const char* key = strstr (turtle, "StateString>");
    const char* open = key != NULL ? strchr (key, '"') : NULL;
    const char* close = open != NULL ? strchr (open + 1, '"') : NULL;
    if (close == NULL)
    {
        fprintf (stderr, "no state chunk in the saved state:\n%s\n", turtle);
        exit (1);
    }
    const size_t head = (size_t)(open + 1 - turtle);
    char* result = malloc (strlen (turtle) + strlen (chunk) + 1);
    memcpy (result, turtle, head);
    strcpy (result + head, chunk);
    strcat (result, close);
    return result;
}

static const void* noPortValue (const char* symbol, void* userData, uint32_t* size, uint32_t* type)
{
    (void)symbol, (void)userData;
    *size = 0;
    *type = 0;
    return NULL;
}

static void ignorePortValue (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type)
{
    (void)symbol, (void)userData, (void)value, (void)size, (void)type;
}

struct Host
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    LilvInstance* instance;
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    const LV2_Feature* const* features;
    const char* uri;
};

static char* save (struct Host* host)
{
    LilvState* state = lilv_state_new_from_instance (host->plugin, host->instance, &host->map, NULL, NULL, NULL, NULL,
                                                     noPortValue, NULL, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host->features);
    char* text = lilv_state_to_string (host->world, &host->map, &host->unmap, state, "urn:torvane:test-state", NULL);
    lilv_state_free (state);
    return text;
}

static void restore (struct Host* host, const char* turtle)
{
    LilvState* state = lilv_state_new_from_string (host->world, &host->map, turtle);
    if (state == NULL)
    {
        fprintf (stderr, "lilv cannot read the state:\n%s\n", turtle);
        exit (1);
    }
    lilv_state_restore (state, host->instance, ignorePortValue, NULL, 0, host->features);
    lilv_state_free (state);
}

/* A state of the plug-in's own: the XML text in the file behind the framework's binary marker.
   Returns the size of the binary, or 0 when the file cannot be read. */
static size_t readState (const char* path, unsigned char* binary, size_t capacity)
{
    FILE* file = fopen (path, "rb");
    if (file == NULL)
    {
        fprintf (stderr, "cannot read %s\n", path);
        return 0;
    }
    const size_t textLength = fread (binary + 8, 1, capacity - 8, file);
    fclose (file);
    const uint32_t marker = 0x21324356, length = (uint32_t)textLength;
    memcpy (binary, &marker, 4); /* little-endian machines only, as the test runs */
    memcpy (binary + 4, &length, 4);
    return textLength + 8;
}

int main (int argc, char** argv)
{
    /* --chunk STATE.xml prints the chunk that a saved session holds for that state. */
    if (argc == 3 && strcmp (argv[1], "--chunk") == 0)
    {
        static unsigned char binary[65536];
        const size_t size = readState (argv[2], binary, sizeof (binary));
        if (size == 0)
            return 1;
        printf ("%s\n", encodeChunk (binary, size));
        return 0;
    }

    if (argc < 3)
    {
        fprintf (stderr, "usage: %s URI STATE.xml CHUNK...\n       %s --chunk STATE.xml\n", argv[0], argv[0]);
        return 2;
    }

    struct Host host = {0};
    host.uri = argv[1];
    host.map = (LV2_URID_Map) {NULL, mapUri};
    host.unmap = (LV2_URID_Unmap) {NULL, unmapUri};

    const int32_t blockLength = 512;
    LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                     mapUri (NULL, LV2_ATOM__Int), &blockLength},
                                    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL}};
    const LV2_Feature mapFeature = {LV2_URID__map, &host.map};
    const LV2_Feature unmapFeature = {LV2_URID__unmap, &host.unmap};
    const LV2_Feature optionsFeature = {LV2_OPTIONS__options, options};
    const LV2_Feature boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, NULL};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL};
    host.features = features;

    host.world = lilv_world_new();
    lilv_world_load_all (host.world);
    LilvNode* uriNode = lilv_new_uri (host.world, host.uri);
    host.plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host.world), uriNode);
    if (host.plugin == NULL)
    {
        fprintf (stderr, "plug-in %s not found (LV2_PATH=%s)\n", host.uri, getenv ("LV2_PATH"));
        return 1;
    }
    host.instance = lilv_plugin_instantiate (host.plugin, 44100.0, features);
    if (host.instance == NULL)
    {
        fprintf (stderr, "cannot instantiate %s\n", host.uri);
        return 1;
    }

    static unsigned char binary[65536];
    const size_t binarySize = readState (argv[2], binary, sizeof (binary));
    if (binarySize == 0)
        return 1;

    char* defaults = save (&host);
    char* chunk = encodeChunk (binary, binarySize);
    char* wanted = withChunk (defaults, chunk);
    restore (&host, wanted);
    char* restored = save (&host);
    int failures = 0;
    if (strcmp (restored, defaults) == 0)
    {
        fprintf (stderr, "FAIL: the state in %s was not restored\n", argv[2]);
        failures++;
    }
    else
        printf ("restored the state in %s\n", argv[2]);

    for (int i = 3; i < argc; ++i)
    {
        char* damaged = withChunk (restored, argv[i]);
        restore (&host, damaged);
        char* after = save (&host);
        const int kept = strcmp (after, restored) == 0;
        printf ("%s: chunk '%.40s' %s\n", kept ? "ok" : "FAIL", argv[i], kept ? "refused, state kept" : "changed the state");
        failures += kept ? 0 : 1;
        free (after);
        free (damaged);
    }

    free (restored);
    free (wanted);
    free (chunk);
    free (defaults);
    lilv_instance_free (host.instance);
    lilv_node_free (uriNode);
    lilv_world_free (host.world);
    return failures == 0 ? 0 : 1;
}
