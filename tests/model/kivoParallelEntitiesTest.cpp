// Tests of kivoParallelEntities: a file's ENTITIES section read on threads,
// cut into chunks of a few hundred bytes, hands the sink what the read on one
// thread hands it (each entity bound to the drawing's layers and blocks, in
// file order), makes the drawing's layers in the same order, and leaves to
// the one-thread read whatever it cannot read so: messages, read errors,
// BLOCKs, comments where a cut cannot place them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/kivoDiagnostics.h"
#include "entities/kivoPolyline.h"
#include "io/kivoIoTestSupport.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoEntitySink.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoParallelEntities.h"

namespace {

// What the sink saw of an entity: its text as written, and whether what it
// points at is the drawing's own.
std::string describe(kivoEntity* entity, kivoDrawing& drawing)
{
    std::string text;
    kivoWriter writer(text);
    entity->write(writer);
    bool bound = entity->layer == defaultLayer() || drawing.findLayer(entity->layer->name) == entity->layer;
    if (entity->classId() == KIVO_INSERT_ID) {
        kivoInsert* insert = static_cast<kivoInsert*>(entity);
        bound = bound && (!insert->blockName || drawing.findBlockName(insert->blockName) == insert->blockName) &&
                insert->block == (insert->blockName ? drawing.findBlock(insert->blockName) : nullptr);
        for (int i = 0; i < insert->attributeCount; ++i)
            bound = bound && drawing.findLayer(insert->attributes[i]->layer->name) == insert->attributes[i]->layer;
    }
    if (entity->classId() == KIVO_POLYLINE_ID) {
        kivoPolyline* polyline = static_cast<kivoPolyline*>(entity);
        for (int i = 0; i < polyline->numCoordVertices; ++i)
            bound = bound && drawing.findLayer(polyline->coordVertices[i]->layer->name) ==
                                 polyline->coordVertices[i]->layer;
    }
    return text + (bound ? "bound\n" : "NOT BOUND\n");
}

// Takes every entity from keepFrom on (none when negative) and records each.
class RecordingSink : public kivoEntitySink {
public:
    RecordingSink(kivoDrawing& target, int threadCount, int keptFrom)
        : drawing(target), threads(threadCount), keepFrom(keptFrom)
    {
    }
    bool take(kivoEntity* entity) override
    {
        seen.push_back(describe(entity, drawing));
        if (keepFrom >= 0 && static_cast<int>(seen.size()) > keepFrom)
            return false;
        release(entity, nullptr);
        return true;
    }
    int readThreads() const override { return threads; }

    std::vector<std::string> seen;

private:
    kivoDrawing& drawing;
    int threads;
    int keepFrom;
};

void collect(const char* text, size_t length, void* userData)
{
    static_cast<std::string*>(userData)->append(text, length);
}

// Everything a read of the file at path on threads shows.
struct Reading {
    bool read = false;
    int line = 0;
    std::string messages;
    std::vector<std::string> seen;
    std::vector<std::string> layers; // the drawing's, in order of creation
    std::string written;             // the drawing as read, what the sink left included
};

Reading readOn(const std::string& path, int threads, int keepFrom)
{
    Reading result;
    kivoDiagnostics::setSink(collect, &result.messages);
    kivoDrawing drawing;
    RecordingSink sink(drawing, threads, keepFrom);
    drawing.entitySink = &sink;
    kivoReader reader;
    EXPECT_TRUE(reader.openFile(path.c_str()));
    result.read = drawing.read(reader);
    result.line = reader.lineNumber();
    drawing.entitySink = nullptr;
    kivoDiagnostics::setSink(nullptr, nullptr);
    result.seen = sink.seen;
    for (int i = 0; i < drawing.layerCount(); ++i)
        result.layers.push_back(drawing.layerAt(i)->name);
    drawing.writeText(result.written);
    return result;
}

// Entities of every kind that a cut must keep together: LINEs on layers
// met first here, POLYLINEs with VERTEXes on their own layers (a face
// record before the coordinates among them), an INSERT
// of a block read earlier with ATTRIBs, one of a block never read, with
// comments among them; newline is "\n" or "\r\n".
std::string entities(int count, const std::string& newline)
{
    std::string text;
    auto pair = [&](const std::string& code, const std::string& value) { text += code + newline + value + newline; };
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0:
            pair("  0", "LINE");
            pair("  8", "L" + std::to_string(i % 37));
            pair(" 10", std::to_string(i));
            pair(" 11", std::to_string(i + 1));
            break;
        case 1:
            if (i % 2 == 0) {
                // a polyface mesh whose face record, first in the file, makes its layer first
                pair("  0", "POLYLINE");
                pair(" 66", "1");
                pair(" 70", "64");
                pair("  0", "VERTEX");
                pair("  8", "F" + std::to_string(i));
                pair(" 70", "128");
                pair(" 71", "1");
                pair(" 72", "2");
                pair(" 73", "3");
                for (int v = 0; v < 3; ++v) {
                    pair("  0", "VERTEX");
                    pair("  8", "C" + std::to_string(i));
                    pair(" 70", "192");
                    pair(" 10", std::to_string(v));
                }
                pair("  0", "SEQEND");
                break;
            }
            pair("  0", "POLYLINE");
            pair("  8", "P");
            pair(" 66", "1");
            for (int v = 0; v < 4; ++v) {
                pair("  0", "VERTEX");
                pair("  8", "V" + std::to_string((i + v) % 11));
                pair(" 10", std::to_string(v));
            }
            pair("  0", "SEQEND");
            break;
        case 2:
            pair("  0", "INSERT");
            pair("  8", "I" + std::to_string(i % 3));
            pair(" 66", "1");
            pair("  2", i % 2 ? "B" : "MISSING" + std::to_string(i % 7));
            pair("  0", "ATTRIB");
            pair("  8", "A" + std::to_string(i % 13));
            pair("  1", "0");
            pair("  2", "TAG");
            pair("  0", "SEQEND");
            break;
        case 3:
            pair("999", "comment " + std::to_string(i));
            pair("  0", "CIRCLE");
            pair("  8", "0");
            pair(" 40", "0");
            pair("999", "0");
            break;
        default:
            pair("0", "3DFACE");
            pair("62", std::to_string(i % 255 + 1));
            pair("10", "0");
            break;
        }
    }
    return text;
}

std::string drawingWith(const std::string& body, const std::string& newline, const std::string& end = "")
{
    std::string start = "  0" + newline + "SECTION" + newline + "  2" + newline + "BLOCKS" + newline + "  0" +
                        newline + "BLOCK" + newline + "  2" + newline + "B" + newline + "  0" + newline + "ENDBLK" +
                        newline + "  0" + newline + "ENDSEC" + newline + "  0" + newline + "SECTION" + newline +
                        "  2" + newline + "ENTITIES" + newline;
    return start + body +
           (end.empty() ? "  0" + newline + "ENDSEC" + newline + "  0" + newline + "EOF" + newline : end);
}

// A POLYLINE of many chunks' bytes.
std::string largePolyline()
{
    std::string polyline = "  0\nPOLYLINE\n  8\nBIG\n 66\n1\n";
    for (int v = 0; v < 2000; ++v)
        polyline += "  0\nVERTEX\n  8\nBIG\n 10\n" + std::to_string(v) + "\n";
    return polyline + "  0\nSEQEND\n";
}

class ParallelEntities : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedChunkBytes = kivoParallelEntities::chunkBytes;
        kivoParallelEntities::chunkBytes = 300;
    }
    void TearDown() override
    {
        kivoParallelEntities::chunkBytes = savedChunkBytes;
        std::remove(path.c_str());
    }
    // Every thread count reads text as one thread does.
    void expectOneThreadsReading(const std::string& text, const char* what, int keepFrom = -1)
    {
        kivotest::writeFile(path, text);
        Reading one = readOn(path, 1, keepFrom);
        for (int threads : {2, 3, 8}) {
            Reading many = readOn(path, threads, keepFrom);
            EXPECT_EQ(many.read, one.read) << what << ", " << threads << " threads";
            EXPECT_EQ(many.line, one.line) << what << ", " << threads << " threads";
            EXPECT_EQ(many.messages, one.messages) << what << ", " << threads << " threads";
            EXPECT_TRUE(many.seen == one.seen) << what << ", " << threads << " threads";
            EXPECT_EQ(many.layers, one.layers) << what << ", " << threads << " threads";
            EXPECT_EQ(many.written, one.written) << what << ", " << threads << " threads";
        }
        for (const std::string& seen : one.seen)
            ASSERT_EQ(seen.find("NOT BOUND"), std::string::npos) << what << ": " << seen;
    }

    std::string path = kivotest::scratchPath("parallel.dxf");
    size_t savedChunkBytes = 0;
};

} // namespace

TEST_F(ParallelEntities, ManyChunksGiveTheEntitiesAndLayersOfOneThread)
{
    for (const char* newline : {"\n", "\r\n"}) {
        std::string text = drawingWith(entities(400, newline), newline);
        expectOneThreadsReading(text, newline[0] == '\r' ? "CRLF" : "LF");
        // a sink that keeps every entity from the hundredth on
        expectOneThreadsReading(text, "kept", 100);
    }
}

TEST_F(ParallelEntities, WhatTheCutCannotReadIsReadOnOneThread)
{
    const std::string body = entities(300, "\n");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        // the read fails late in the section, its line number and message as on one thread
        {"read error", drawingWith(body + "  0\nLINE\n 10\nx\n" + body, "\n")},
        // a message that does not fail the read comes where it came
        {"message", drawingWith(body + "  0\nLWPOLYLINE\n 10\n1\n" + body, "\n")},
        // a BLOCK among the entities
        {"block", drawingWith(body + "  0\nBLOCK\n  2\nLATE\n  0\nENDBLK\n" + body, "\n")},
        // comments before the ENDSEC and before the first entity
        {"comments", drawingWith("999\nfirst\n" + body + "999\nlast\n", "\n")},
        // an empty section, and one that ends the file without EOF
        {"empty", drawingWith("", "\n")},
        {"no EOF", drawingWith(body, "\n", "  0\nENDSEC\n")},
        {"cut file", drawingWith(body, "\n", "  0\nLINE\n 10\n")},
        // a section that ends in a line of carriage returns only
        {"CR", drawingWith(body, "\n", "  0\rENDSEC\r  0\rEOF\r")},
        // sections after ENTITIES
        {"after", drawingWith(body, "\n",
                              "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nLINE\n  8\nAFTER\n  0\nENDSEC\n  0\nEOF\n")},
    };
    for (const auto& c : cases)
        expectOneThreadsReading(c.text, c.what);
}

TEST_F(ParallelEntities, AnEntityLargerThanAChunkIsReadWhole)
{
    const std::string polyline = largePolyline();
    std::string body = entities(50, "\n");
    expectOneThreadsReading(drawingWith(body + polyline + body, "\n"), "large POLYLINE");
}

TEST_F(ParallelEntities, ABinaryFileGivesWhatOneThreadGives)
{
    const std::string body = entities(300, "\n");
    const std::string polyline = largePolyline();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"many chunks", drawingWith(entities(400, "\n"), "\n")},
        // a chunk whose bytes hold a group 0 LINE and an ENDSEC, which only
        // a walk from the section's start tells from pairs
        {"chunk value", drawingWith(body + "  0\nLINE\n310\n00004C494E4500000045\n  1\nENDSEC\n" + body, "\n")},
        {"message", drawingWith(body + "  0\nLWPOLYLINE\n 10\n1\n" + body, "\n")},
        {"unknown entity", drawingWith(body + "  0\nNOSUCH\n  8\n0\n" + body, "\n")},
        {"block", drawingWith(body + "  0\nBLOCK\n  2\nLATE\n  0\nENDBLK\n" + body, "\n")},
        // comments are groups of their own in binary files
        {"comments", drawingWith("999\nfirst\n" + body + "999\nlast\n", "\n")},
        {"empty", drawingWith("", "\n")},
        {"no EOF", drawingWith(body, "\n", "  0\nENDSEC\n")},
        {"cut file", drawingWith(body, "\n", "  0\nLINE\n 10\n")},
        {"large POLYLINE", drawingWith(body + polyline + body, "\n")},
        {"after", drawingWith(body, "\n",
                              "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nLINE\n  8\nAFTER\n  0\nENDSEC\n  0\nEOF\n")},
    };
    for (bool twoByteCodes : {true, false}) {
        for (const auto& c : cases)
            expectOneThreadsReading(kivotest::binaryDxfOf(c.text, twoByteCodes),
                                    (std::string(c.what) + (twoByteCodes ? ", 2-byte codes" : ", 1-byte codes")).c_str());
        expectOneThreadsReading(kivotest::binaryDxfOf(cases[0].text, twoByteCodes), "binary, kept", 100);
    }
}

TEST_F(ParallelEntities, ABinarySectionIsReadOnThreadsToItsEnd)
{
    // LINEs with a chunk value whose bytes read as a group 0 LINE, where a
    // cut would misplace the next chunk
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += entities(9, "\n") + "  0\nLINE\n310\n00004C494E450000004C494E4500\n";
    for (bool twoByteCodes : {true, false}) {
        kivotest::writeFile(path, kivotest::binaryDxfOf(drawingWith(body, "\n"), twoByteCodes));
        kivoReader reader;
        ASSERT_TRUE(reader.openFile(path.c_str()));
        ASSERT_TRUE(reader.isBinary());
        EXPECT_EQ(reader.hasTwoByteGroupCodes(), twoByteCodes);
        // up to the ENTITIES section's name, as the drawing's read goes
        int code = 0;
        kivoValue value;
        std::string last;
        while (last != "ENTITIES" && reader.readGroupCode(code) && reader.readValue(code, value))
            last = code == 2 || code == 0 ? value.stringValue : "";
        ASSERT_EQ(last, "ENTITIES");
        kivoDrawing drawing;
        RecordingSink sink(drawing, 4, -1);
        kivoList<kivoEntity*> kept;
        EXPECT_TRUE(kivoParallelEntities::read(reader, drawing, sink, 4, kept));
        EXPECT_EQ(sink.seen.size(), 400u);
        // the reader goes on after the ENDSEC, its byte count the file's
        ASSERT_TRUE(reader.readGroupCode(code) && code == 0);
        EXPECT_STREQ(reader.readString(), "EOF");
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(kivotest::readFile(path).size()));
    }
}
