// velmark_folders_bench: the data and the baseline of the folder benchmark.
//
//   velmark_folders_bench --version
//       the format of the data it makes (part of the cached folder's name)
//   velmark_folders_bench --generate FOLDER PAIRS SEED
//       makes FOLDER/A and FOLDER/B: PAIRS small XML files spread over sub-folders of 100, of
//       which about 2% differ and about 1% exist in A only and 1% in B only; FOLDER/pairs.txt
//       lists the pairs present on both sides (tab-separated), and FOLDER/config holds a
//       per-user store with "Include Subdirs" on, for dorvane's test mode
//   velmark_folders_bench LIBRARY PAIRS-FILE
//       the baseline: loads LIBRARY and makes the calls of a folder run (CompareXMLW with
//       flags 5076 for every listed pair, ClearMem at the end) in one process, without any
//       walk; prints identical: N, different: N, other: N
#include "platform/FileStore.h"
#include "platform/Utf.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velmark {
namespace {

constexpr int kFormat = 1;

std::string Document(std::mt19937& random, int index, bool variant)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<order id=\"" + std::to_string(index) + "\">\n";
    const int lines = 5 + static_cast<int>(random() % 10);
    for (int i = 0; i < lines; ++i) {
        const unsigned amount = random() % 10000;
        text += "  <line no=\"" + std::to_string(i) + "\"><item>part-" + std::to_string(random() % 500) +
                "</item><amount>" + std::to_string(variant && i == 0 ? amount + 1 : amount) + "</amount></line>\n";
    }
    return text + "</order>\n";
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

int Generate(const std::string& folder, int pairs, unsigned seed)
{
    namespace fs = std::filesystem;
    std::mt19937 random(seed);
    fs::create_directories(folder);
    std::ofstream list(fs::path(folder) / "pairs.txt");
    for (int i = 0; i < pairs; ++i) {
        const std::string name = "sub" + std::to_string(i / 100) + "/order" + std::to_string(i) + ".xml";
        const fs::path a = fs::path(folder) / "A" / name, b = fs::path(folder) / "B" / name;
        const std::string text = Document(random, i, false);
        const unsigned kind = random() % 100;
        if (kind != 0)
            Write(a, text);
        if (kind != 1)
            Write(b, kind == 2 || kind == 3 ? Document(random, i, true) : text);
        if (kind > 1)
            list << a.string() << '\t' << b.string() << '\n';
    }
    FileStore store(folder + "/config/Velmark", FileStore::Access::ReadWrite);
    if (!store.WriteDword(kRecentKey, u"IncludeSubDirs", 1).Ok()) {
        std::fprintf(stderr, "cannot write the store in %s/config\n", folder.c_str());
        return 1;
    }
    return list ? 0 : 1;
}

int Baseline(const char* library, const char* pairsFile)
{
    void* handle = ::dlopen(library, RTLD_NOW);
    if (!handle) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    using Compare = int32_t (*)(const char16_t*, const char16_t*, const char16_t*, uint32_t, const char16_t*);
    const auto compare = reinterpret_cast<Compare>(::dlsym(handle, "CompareXMLW"));
    const auto clearMem = reinterpret_cast<void (*)()>(::dlsym(handle, "_Z8ClearMemv"));
    if (!compare || !clearMem) {
        std::fprintf(stderr, "%s lacks CompareXMLW or ClearMem\n", library);
        return 1;
    }
    std::ifstream list(pairsFile);
    long counts[3] = {};
    for (std::string line; std::getline(list, line);) {
        const std::size_t tab = line.find('\t');
        const std::u16string a = FromUtf8(line.substr(0, tab)), b = FromUtf8(line.substr(tab + 1));
        const int32_t result = compare(a.c_str(), b.c_str(), nullptr, 0x1000 | 980, nullptr);
        ++counts[result <= 1 ? result : 2];
    }
    clearMem();
    std::printf("identical: %ld\ndifferent: %ld\nother: %ld\n", counts[0], counts[1], counts[2]);
    return 0;
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%d\n", velmark::kFormat);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--generate") == 0)
        return velmark::Generate(argv[2], std::atoi(argv[3]), static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    if (argc == 3)
        return velmark::Baseline(argv[1], argv[2]);
    std::fputs("usage: velmark_folders_bench --version | --generate FOLDER PAIRS SEED | LIBRARY PAIRS-FILE\n", stderr);
    return 2;
}
