// The command line and environment of the game client.
#ifndef MACAPP_LAUNCHOPTIONS_H
#define MACAPP_LAUNCHOPTIONS_H

// --resources DIR (else $ENGINE_RESOURCES) sets the resource folder, --ca-file FILE (else $ENGINE_CA_FILE)
// the certificates the HTTP client trusts. False, with a line on stderr, for an option without its value or
// an unknown option.
bool applyLaunchOptions(int argc, char* argv[]);

#endif
