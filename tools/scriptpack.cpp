// scriptpack: packs a Lua script into the stored form the client reads (optionally zlib, optionally
// scrambled).
#include <cstdio>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "ScriptScramble.h"

namespace
{

// Reads the whole input into one buffer, changes that buffer in place and writes it out.
// Compression comes first and scrambling second, whatever the order of the options. The exit code
// is 0 on success, 1 when a step fails and 2 for wrong usage.
void usage()
{
    fprintf(stderr, "usage: scriptpack [-z] [-s] <input.lua> <output>\n"
                    "  -z  compress with zlib\n"
                    "  -s  add the scramble layer (after compressing)\n");
}

bool readFile(const char* path, std::vector<unsigned char>& out)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. An empty file
    // is a success with no bytes.
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

bool writeFile(const char* path, const std::vector<unsigned char>& data)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool ok = fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose comes first so that the file is closed even after a short write. It also flushes, so
    // its failure counts as a failed write.
    return fclose(file) == 0 && ok;
}

bool deflateAll(std::vector<unsigned char>& data)
{
    // size goes in as the room available, at worst-case length, and comes back as the length used,
    // hence the resize. On failure data stays as it was.
    uLongf size = compressBound(data.size());
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(size);
    data.swap(packed);
    return true;
}

void scramble(std::vector<unsigned char>& data)
{
    // The marker goes in before the XOR, so it is scrambled along with the content.
    data.insert(data.begin(), script_scramble::kMarker,
                script_scramble::kMarker + script_scramble::kMarkerSize);
    script_scramble::xorWithKey(data.data(), data.size(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    bool compress = false;
    bool scrambled = false;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "-z") == 0)
            compress = true;
        else if (strcmp(argv[i], "-s") == 0)
            scrambled = true;
        else
            files.push_back(argv[i]);
    }
    // Anything but -z and -s counts as a file name, so a mistyped option usually ends here.
    if (files.size() != 2)
    {
        usage();
        return 2;
    }

    std::vector<unsigned char> data;
    if (!readFile(files[0], data))
    {
        fprintf(stderr, "scriptpack: cannot read %s\n", files[0]);
        return 1;
    }
    if (compress && !deflateAll(data))
    {
        fprintf(stderr, "scriptpack: cannot compress %s\n", files[0]);
        return 1;
    }
    if (scrambled)
        scramble(data);
    if (!writeFile(files[1], data))
    {
        fprintf(stderr, "scriptpack: cannot write %s\n", files[1]);
        return 1;
    }
    return 0;
}
