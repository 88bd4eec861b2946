// kivo_pair_scanner FILE: the baseline of the reader benchmark. It splits
// the file into lines with memchr, parses every group code and every real
// value with std::from_chars, builds nothing and prints the number of pairs.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Group codes whose values are reals.
bool isRealCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 140 && code <= 147) || code == 210 || code == 220 ||
           code == 230;
}

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo_pair_scanner FILE\n");
        return 2;
    }
    FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const size_t blockSize = 1 << 20;
    std::vector<char> block(blockSize * 2);
    size_t kept = 0;      // bytes of an unfinished line carried to the next block
    bool codeLine = true; // the next line holds a group code
    int code = 0;
    long long pairs = 0;
    double sink = 0;
    for (;;) {
        size_t count = std::fread(block.data() + kept, 1, blockSize, file);
        if (count == 0)
            break;
        const char* p = block.data();
        const char* end = block.data() + kept + count;
        for (;;) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (lineEnd == nullptr)
                break;
            if (codeLine) {
                const char* first = skipBlanks(p, lineEnd);
                std::from_chars(first, lineEnd, code);
            } else {
                if (isRealCode(code)) {
                    double value = 0;
                    const char* first = skipBlanks(p, lineEnd);
                    std::from_chars(first, lineEnd, value);
                    sink += value;
                }
                ++pairs;
            }
            codeLine = !codeLine;
            p = lineEnd + 1;
        }
        kept = static_cast<size_t>(end - p);
        std::memmove(block.data(), p, kept);
    }
    std::fclose(file);
    // the sum keeps the conversions from being optimised away
    std::printf("%lld\n", pairs + (sink != sink ? 1 : 0));
    return 0;
}
