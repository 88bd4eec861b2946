// kivoNewDrawing: the DXF text of an empty drawing of each version, read
// like any file, so that a new drawing is held exactly as a drawing read
// from disk; and the version test of the editing operations.
#include "model/kivoNewDrawing.h"

#include <cstring>
#include <string>

#include "io/kivoValue.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoHeaderSection.h"

namespace {

// The groups of the empty drawings, one code and one value a line pair.
// Handles: 1-A the tables, C the root dictionary, D ACAD_GROUP, 10 layer 0,
// 11 STANDARD, 12 ACAD, 14-16 the linetypes, 17 and 18 the space
// BLOCK_RECORDs, 19-1C the space blocks and their ENDBLKs, 1D the DIMSTYLE.
// $HANDSEED follows the last.
const char* const R12_TABLES =
    "0\nSECTION\n2\nTABLES\n"
    "0\nTABLE\n2\nVPORT\n5\n8\n70\n0\n0\nENDTAB\n"
    "0\nTABLE\n2\nLTYPE\n5\n5\n70\n1\n"
    "0\nLTYPE\n5\n16\n2\nCONTINUOUS\n70\n0\n3\nSolid line\n72\n65\n73\n0\n40\n0.0\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n"
    "0\nLAYER\n5\n10\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nSTYLE\n5\n3\n70\n1\n"
    "0\nSTYLE\n5\n11\n2\nSTANDARD\n70\n0\n40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\ntxt\n4\n\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nVIEW\n5\n6\n70\n0\n0\nENDTAB\n"
    "0\nTABLE\n2\nUCS\n5\n7\n70\n0\n0\nENDTAB\n"
    "0\nTABLE\n2\nAPPID\n5\n9\n70\n1\n"
    "0\nAPPID\n5\n12\n2\nACAD\n70\n0\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nDIMSTYLE\n5\nA\n70\n1\n"
    "0\nDIMSTYLE\n105\n1D\n2\nSTANDARD\n70\n0\n"
    "0\nENDTAB\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n5\n19\n8\n0\n2\n$MODEL_SPACE\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n$MODEL_SPACE\n1\n\n"
    "0\nENDBLK\n5\n1A\n8\n0\n"
    "0\nBLOCK\n5\n1B\n67\n1\n8\n0\n2\n$PAPER_SPACE\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n$PAPER_SPACE\n1\n\n"
    "0\nENDBLK\n5\n1C\n67\n1\n8\n0\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n"
    "0\nEOF\n";

// A table's head in R2000 form; the entries follow.
#define KIVO_TABLE_HEAD(name, handle, count)                                                                   \
    "0\nTABLE\n2\n" name "\n5\n" handle "\n330\n0\n100\nAcDbSymbolTable\n70\n" count "\n"
// The arguments are pasted between string literals, so they must be literals themselves. The owner
// is the handle of the table that holds the entry: layer 0 has handle 10 and owner 2, the LAYER
// table. A table head's count has to match the entries after it, as LTYPE's 3 does.
#define KIVO_ENTRY_HEAD(kind, handle, owner, subclass)                                                         \
    "0\n" kind "\n5\n" handle "\n330\n" owner "\n100\nAcDbSymbolTableRecord\n100\n" subclass "\n"

// This text serves every version except R12. The handles must agree with each other: BLOCK 19 and
// ENDBLK 1A name BLOCK_RECORD 17 as their owner in group 330, 1B and 1C name 18, and dictionary C
// lists D, whose owner is C. The DIMSTYLE table is spelled out because its handle group is 105 and
// its head has an extra subclass marker, which the macros don't provide.
const char* const R2000_TABLES =
    "0\nSECTION\n2\nCLASSES\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n"
    KIVO_TABLE_HEAD("VPORT", "8", "0") "0\nENDTAB\n"
    KIVO_TABLE_HEAD("LTYPE", "5", "3")
    KIVO_ENTRY_HEAD("LTYPE", "14", "5", "AcDbLinetypeTableRecord")
    "2\nBYBLOCK\n70\n0\n3\n\n72\n65\n73\n0\n40\n0.0\n"
    KIVO_ENTRY_HEAD("LTYPE", "15", "5", "AcDbLinetypeTableRecord")
    "2\nBYLAYER\n70\n0\n3\n\n72\n65\n73\n0\n40\n0.0\n"
    KIVO_ENTRY_HEAD("LTYPE", "16", "5", "AcDbLinetypeTableRecord")
    "2\nCONTINUOUS\n70\n0\n3\nSolid line\n72\n65\n73\n0\n40\n0.0\n"
    "0\nENDTAB\n"
    KIVO_TABLE_HEAD("LAYER", "2", "1")
    KIVO_ENTRY_HEAD("LAYER", "10", "2", "AcDbLayerTableRecord")
    "2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n370\n-3\n"
    "0\nENDTAB\n"
    KIVO_TABLE_HEAD("STYLE", "3", "1")
    KIVO_ENTRY_HEAD("STYLE", "11", "3", "AcDbTextStyleTableRecord")
    "2\nSTANDARD\n70\n0\n40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\ntxt\n4\n\n"
    "0\nENDTAB\n"
    KIVO_TABLE_HEAD("VIEW", "6", "0") "0\nENDTAB\n"
    KIVO_TABLE_HEAD("UCS", "7", "0") "0\nENDTAB\n"
    KIVO_TABLE_HEAD("APPID", "9", "1")
    KIVO_ENTRY_HEAD("APPID", "12", "9", "AcDbRegAppTableRecord")
    "2\nACAD\n70\n0\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nDIMSTYLE\n5\nA\n330\n0\n100\nAcDbSymbolTable\n70\n1\n100\nAcDbDimStyleTable\n"
    "0\nDIMSTYLE\n105\n1D\n330\nA\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n"
    "2\nSTANDARD\n70\n0\n"
    "0\nENDTAB\n"
    KIVO_TABLE_HEAD("BLOCK_RECORD", "1", "2")
    KIVO_ENTRY_HEAD("BLOCK_RECORD", "17", "1", "AcDbBlockTableRecord")
    "2\n*Model_Space\n"
    KIVO_ENTRY_HEAD("BLOCK_RECORD", "18", "1", "AcDbBlockTableRecord")
    "2\n*Paper_Space\n"
    "0\nENDTAB\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n5\n19\n330\n17\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n"
    "2\n*Model_Space\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n*Model_Space\n1\n\n"
    "0\nENDBLK\n5\n1A\n330\n17\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n"
    "0\nBLOCK\n5\n1B\n330\n18\n100\nAcDbEntity\n67\n1\n8\n0\n100\nAcDbBlockBegin\n"
    "2\n*Paper_Space\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n*Paper_Space\n1\n\n"
    "0\nENDBLK\n5\n1C\n330\n18\n100\nAcDbEntity\n67\n1\n8\n0\n100\nAcDbBlockEnd\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n"
    "0\nSECTION\n2\nOBJECTS\n"
    "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nACAD_GROUP\n350\nD\n"
    "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n281\n1\n"
    "0\nENDSEC\n"
    "0\nEOF\n";

#undef KIVO_TABLE_HEAD
#undef KIVO_ENTRY_HEAD

// Indexed directly by kivoDxfVersion, so the order must follow that enumeration, and a new version
// needs its name added at the same place.
const char* const VERSION_NAMES[] = {"AC1009", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};

} // namespace

// The drawing is filled by composing a complete DXF text and passing it to the ordinary reader.
// version indexes the name table without a range check, so it must be one of the listed versions;
// units is used only when the version is not R12.
bool kivoNewDrawing(kivoDrawing& drawing, kivoDxfVersion version, int16_t units)
{
    bool r12 = version == KIVO_DXF_R12;
    // the header through the writer, the rest as it stands
    std::string text;
    // The writer appends to text, so the HEADER has to be complete, with its ENDSEC, before the
    // tables are added to the same string.
    kivoWriter writer(text);
    writer.writeGroupCode(0);
    writer.writeString("SECTION");
    writer.writeGroupCode(2);
    writer.writeString("HEADER");
    writer.writeGroupCode(9);
    writer.writeString("$ACADVER");
    writer.writeGroupCode(1);
    writer.writeString(VERSION_NAMES[version]);
    writer.writeGroupCode(9);
    writer.writeString("$DWGCODEPAGE");
    writer.writeGroupCode(3);
    writer.writeString("ANSI_1252");
    // R12 gets $HANDLING set to 1, which says that the entities carry handles; $INSUNITS goes only
    // into the later versions.
    if (r12) {
        writer.writeGroupCode(9);
        writer.writeString("$HANDLING");
        writer.writeGroupCode(70);
        writer.writeInt16(1);
    } else {
        writer.writeGroupCode(9);
        writer.writeString("$INSUNITS");
        writer.writeGroupCode(70);
        writer.writeInt16(units);
    }
    writer.writeGroupCode(9);
    writer.writeString("$HANDSEED");
    writer.writeGroupCode(5);
    // The highest handle in both texts is 1D, and 1D + 1 is 1E in hexadecimal. An object added to
    // either text with a higher handle must raise this value too, or the seed would name a handle
    // already in use.
    writer.writeString("1E");
    writer.writeGroupCode(0);
    writer.writeString("ENDSEC");
    text += r12 ? R12_TABLES : R2000_TABLES;
    if (drawing.readMemory(text.data(), text.size()))
        return true;
    // A failed read may have stored some sections already; clearing leaves the caller an empty
    // drawing, not a partial one.
    drawing.clear();
    return false;
}

// The answer comes from the $ACADVER stored in the HEADER. A drawing without a HEADER, without
// that variable or without a text value for it counts as having no subclasses, the same as R12.
bool kivoHasSubclasses(const kivoDrawing& drawing)
{
    const kivoSection* section = drawing.findSection("HEADER");
    // The class is checked because the section is cast to kivoHeaderSection below without any
    // further test.
    if (!section || section->classId() != KIVO_HEADER_SECTION_ID)
        return false;
    int code = 0;
    kivoValue version;
    // One value is asked for, so anything but 1 means that the variable is absent (-1) or has no
    // value record (0).
    if (static_cast<const kivoHeaderSection*>(section)->getVariable("$ACADVER", &code, &version, 1) != 1 ||
        code != 1 || !version.stringValue)
        return false;
    // Comparing as text works because the version names share the form AC and four digits: AC1015
    // and AC1009 first differ at the fifth character, where 1 is above 0. AC1009 itself and lower
    // names give false.
    return std::strcmp(version.stringValue, "AC1009") > 0;
}
