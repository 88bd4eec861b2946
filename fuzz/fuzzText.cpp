// Fuzz target: the strings of texts. The first input byte chooses the code
// page and whether the rest is a TEXT value or MTEXT content; the string as
// shown is then written as a VRML string in both versions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "convert/text/kivoCodePage.h"
#include "convert/text/kivoTextContent.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlTextNodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "wb");
    if (size < 1)
        return 0;
    static const char* const pages[8] = {"UTF-8", "ANSI_1252", "ANSI_1251", "DOS932",
                                         "ANSI_936", "DOS850", "ANSI_1253", "MACINTOSH"};
    uint8_t options = data[0];
    kivoTextContent content(kivoCodePage::named(pages[options & 7]));
    kivoList<char> lines;
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (options & 8)
        content.appendMText(text, size - 1, lines);
    else
        content.appendText(text, size - 1, lines);
    kivoVrmlText out(sink);
    for (bool vrml1 : {false, true})
        kivoVrmlTextNodes::writeString(out, lines.items(), static_cast<size_t>(lines.count()), vrml1);
    out.flush();
    return 0;
}
