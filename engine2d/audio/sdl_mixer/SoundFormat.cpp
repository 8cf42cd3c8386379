#include "audio/sdl_mixer/SoundFormat.h"

#include <cstring>

namespace engine2d
{
namespace audio
{

namespace
{

using Kind = SoundFormat::Kind;

// Enough for a MOD module's mark, the farthest of the marks below.
const size_t kHeadBytes = 1084;

struct Mark
{
    template <size_t N>
    constexpr Mark(size_t at_, const char (&text)[N]) : at(at_), bytes(text), length(N - 1)
    {
    }
    constexpr Mark() : at(0), bytes(nullptr), length(0) {}

    size_t at;
    const char* bytes;
    size_t length;
};

struct Head
{
    unsigned char bytes[kHeadBytes] = {};
    size_t length = 0;

    bool has(const Mark& mark) const
    {
        return !mark.bytes || (length >= mark.at + mark.length &&
                               std::memcmp(bytes + mark.at, mark.bytes, mark.length) == 0);
    }
};

// Formats told by one or two marks at fixed places. The modules are played by the mixer's module decoder,
// which takes any file the others do not; a file of none of these formats it fails on is not a sound format.
struct MarkedFormat
{
    Kind kind;
    const char* name;
    Mark first, second;
};

const char kAsfHeaderGuid[] = "\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c";

const MarkedFormat kMarkedFormats[] = {
    {Kind::Played, "WAV", {0, "RIFF"}, {8, "WAVE"}},
    {Kind::Played, "AIFF", {0, "FORM"}, {8, "AIFF"}},
    {Kind::Played, "AIFF", {0, "FORM"}, {8, "AIFC"}},
    {Kind::Played, "FLAC", {0, "fLaC"}, {}},
    {Kind::Played, "MP3", {0, "ID3"}, {}},
    {Kind::Played, "MIDI", {0, "MThd"}, {}},
    {Kind::Played, "XM module", {0, "Extended Module: "}, {}},
    {Kind::Played, "IT module", {0, "IMPM"}, {}},
    {Kind::Played, "S3M module", {44, "SCRM"}, {}},
    {Kind::Played, "MOD module", {1080, "M.K."}, {}},
    {Kind::NotPlayed, "Windows Media (ASF)", {0, kAsfHeaderGuid}, {}},
};

// An Ogg file's codec, told by its first packet; the mixer reads Vorbis and Opus only.
struct OggCodec
{
    Kind kind;
    const char* name;
    Mark packet;
};

const OggCodec kOggCodecs[] = {
    {Kind::Played, "Ogg Vorbis", {0, "\x01vorbis"}},
    {Kind::Played, "Ogg Opus", {0, "OpusHead"}},
    {Kind::NotPlayed, "Ogg FLAC", {0, "\177FLAC"}},
    {Kind::NotPlayed, "Ogg Speex", {0, "Speex   "}},
    {Kind::NotPlayed, "Ogg Theora (video)", {0, "\x80theora"}},
};

// The names of an MP4 sound track's codecs by their sample entry; another entry is named as it is.
const struct
{
    const char* entry;
    const char* name;
} kMp4Codecs[] = {
    {"mp4a", "AAC"},  {"alac", "ALAC"}, {"ac-3", "AC-3"}, {"ec-3", "E-AC-3"},
    {"Opus", "Opus"}, {"fLaC", "FLAC"}, {".mp3", "MP3"},
};

SoundFormat oggFormat(const Head& head)
{
    // The first page's header is 27 bytes and its segment table; its first packet follows.
    const size_t packet = head.length > 26 ? 27 + head.bytes[26] : head.length;
    for (const OggCodec& codec : kOggCodecs)
    {
        Mark mark = codec.packet;
        mark.at = packet;
        if (head.has(mark))
            return {codec.kind, codec.name};
    }
    return {Kind::NotPlayed, "Ogg of another codec than Vorbis or Opus"};
}

Uint64 bigEndian(const unsigned char* bytes, int count)
{
    Uint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// An MP4 box: its type and where its content starts and it ends in the file.
struct Box
{
    char type[4];
    Sint64 content;
    Sint64 end;

    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The box at the offset that fits in the parent's end; false for none.
bool boxAt(SDL_RWops* file, Sint64 at, Sint64 parentEnd, Box* box)
{
    unsigned char head[16];
    if (at + 8 > parentEnd || SDL_RWseek(file, at, RW_SEEK_SET) != at || SDL_RWread(file, head, 1, 8) != 8)
        return false;
    Uint64 size = bigEndian(head, 4);
    Sint64 headerSize = 8;
    if (size == 1) // a 64-bit size follows
    {
        if (SDL_RWread(file, head + 8, 1, 8) != 8)
            return false;
        size = bigEndian(head + 8, 8);
        headerSize = 16;
    }
    else if (size == 0) // up to the end
        size = static_cast<Uint64>(parentEnd - at);
    if (size < static_cast<Uint64>(headerSize) || size > static_cast<Uint64>(parentEnd - at))
        return false;
    std::memcpy(box->type, head + 4, 4);
    box->content = at + headerSize;
    box->end = at + static_cast<Sint64>(size);
    return true;
}

bool childBox(SDL_RWops* file, const Box& parent, const char* type, Box* child)
{
    for (Sint64 at = parent.content; boxAt(file, at, parent.end, child); at = child->end)
        if (child->is(type))
            return true;
    return false;
}

// Four bytes at the offset inside the end; empty where they do not fit.
std::string fourAt(SDL_RWops* file, Sint64 at, Sint64 end)
{
    char bytes[4];
    if (at + 4 > end || SDL_RWseek(file, at, RW_SEEK_SET) != at || SDL_RWread(file, bytes, 1, 4) != 4)
        return std::string();
    return std::string(bytes, 4);
}

// The sample entry of the first sound track: moov/trak/mdia with a "soun" handler, its minf/stbl/stsd.
std::string mp4SoundEntry(SDL_RWops* file)
{
    const Box root = {{}, 0, SDL_RWsize(file)};
    Box moov, trak;
    if (!childBox(file, root, "moov", &moov))
        return std::string();
    for (Sint64 at = moov.content; boxAt(file, at, moov.end, &trak); at = trak.end)
    {
        Box mdia, hdlr, minf, stbl, stsd;
        // hdlr: version and flags, a reserved word, the handler type
        if (!trak.is("trak") || !childBox(file, trak, "mdia", &mdia) ||
            !childBox(file, mdia, "hdlr", &hdlr) || fourAt(file, hdlr.content + 8, hdlr.end) != "soun")
            continue;
        // stsd: version and flags, the entry count, then the first entry's size and type
        if (childBox(file, mdia, "minf", &minf) && childBox(file, minf, "stbl", &stbl) &&
            childBox(file, stbl, "stsd", &stsd))
            return fourAt(file, stsd.content + 12, stsd.end);
        return std::string();
    }
    return std::string();
}

std::string mp4Name(SDL_RWops* file)
{
    const std::string entry = mp4SoundEntry(file);
    for (const auto& codec : kMp4Codecs)
        if (entry == codec.entry)
            return std::string("MP4 (") + codec.name + ")";
    bool bPrintable = !entry.empty();
    for (char c : entry)
        bPrintable = bPrintable && c >= ' ' && c <= '~';
    return bPrintable ? "MP4 (" + entry + ")" : "MP4";
}

} // namespace

SoundFormat soundFormatOf(SDL_RWops* file)
{
    Head head;
    head.length = SDL_RWread(file, head.bytes, 1, sizeof(head.bytes));
    for (const MarkedFormat& format : kMarkedFormats)
        if (head.has(format.first) && head.has(format.second))
            return {format.kind, format.name};
    if (head.has({0, "OggS"}))
        return oggFormat(head);
    if (head.has({4, "ftyp"}))
        return {Kind::NotPlayed, mp4Name(file)};
    // A 12-bit frame sync: MPEG audio has layers 1 to 3, AAC's ADTS frames layer 0.
    if (head.length >= 2 && head.bytes[0] == 0xff && (head.bytes[1] & 0xe0) == 0xe0)
        return (head.bytes[1] & 0xf6) == 0xf0 ? SoundFormat{Kind::NotPlayed, "AAC"}
                                              : SoundFormat{Kind::Played, "MP3"};
    return {};
}

} // namespace audio
} // namespace engine2d
