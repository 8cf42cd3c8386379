// Fuzz target: ini files (update.ini, system.ini, language files, script ini files).
#include "FuzzSupport.h"

#include "CIniFile.h"

using RkDataLogic::CIniFile;

// Loads the input as an ini file, looks up a text and a number, sets one key, saves and loads the
// result again. Whatever the bytes are, loading must answer 0, and the added key must survive the
// round trip. Two seeds are saved by CIniFile itself, the third is handwritten with odd lines.
void fuzz::writeSeeds(SeedWriter& seeds)
{
    CIniFile update;
    update.Set("update", "url", "http://127.0.0.1:8080/update");
    update.SetInt("update", "nResVer", 42);
    update.SetInt("update", "nProgramVer", 3);
    update.Set("files", "lua/mainapp.lua", "0123456789abcdef0123456789abcdef");
    update.Save(seeds.path("update.ini").c_str());

    CIniFile language;
    language.Set("", "title", "Game");
    language.Set("Main", "start", "Start");
    // Differs from the section above only in case, and its value holds an equals sign.
    language.Set("main", "quit", "Quit = now");
    language.Save(seeds.path("language.ini").c_str());

    seeds.add("comments.ini", "# comment\n; other\n/ slash\nloose=1\n[ Main ]\n  Key = some value  \r\n"
                              "a=b=c\n=x\nno equals sign\n[]\n[MAIN]\nkey=second\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.ini", data, size);
    CIniFile file;
    if (file.Load(path.c_str()) != 0)
        fuzz::fail("an existing file did not load", path);
    file.Get("update", "url", "");
    file.GetInt("Main", "nResVer", "0");
    file.Set("Main", "added", "value");

    const std::string saved = fuzz::scratchFolder() + "/saved.ini";
    // The nullptr default marks a missing key, so an empty value would still count as found.
    if (file.Save(saved.c_str()) != 0 || CIniFile(saved.c_str()).Get("Main", "added", nullptr) == nullptr)
        fuzz::fail("a key set before saving is lost after loading the saved file");
    return 0;
}
