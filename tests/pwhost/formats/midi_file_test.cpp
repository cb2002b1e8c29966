// Reading and writing Standard MIDI Files, and refusing damaged ones.
#include <gtest/gtest.h>

#include "tests/pwhost/formats/SmfBytes.h"
#include "pwhost/formats/MidiFile.h"

using pwformats::MidiEvent;
using pwformats::MidiFile;
using pwtest::Bytes;
using pwtest::Header;
using pwtest::Join;
using pwtest::Track;

namespace {

// Feeds hand-built bytes to ReadMidiFile and event lists to WriteMidiFile, and compares the
// results with values worked out by hand. The reader turns delta times into absolute ticks and the
// writer turns them back. kFile serves several tests: its events are listed in kConductor and
// kNotes, its prefixes must be refused, and it is read, written and read again for the round trip.
// A change to its bytes therefore has to be carried into both lists. Refusals are checked by a
// false result together with a piece of the error text.
struct Expected {
    std::uint64_t tick;
    std::uint8_t status;
    std::uint8_t metaType;
    Bytes data;
};

// Returns void because the ASSERT macros leave a function with a plain return. The event index in
// the messages counts from 0, unlike the reader's own messages, which give byte positions.
void ExpectEvents(const pwformats::MidiTrack& track, const std::vector<Expected>& expected)
{
    // A different count stops the helper here, since the loop would otherwise index past the
    // shorter list. Only the helper ends; the calling test goes on.
    ASSERT_EQ(track.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const MidiEvent& e = track.events[i];
        EXPECT_EQ(e.tick, expected[i].tick) << "event " << i;
        EXPECT_EQ(e.status, expected[i].status) << "event " << i;
        EXPECT_EQ(e.metaType, expected[i].metaType) << "event " << i;
        EXPECT_EQ(e.data, expected[i].data) << "event " << i;
    }
}

// Format 1 with a conductor track, running status across note-ons and
// controllers, a program change, sysex, a text event, a 2-byte delta time
// and a chunk of an unknown type that readers skip.
const Bytes kFile = Join({
    Header(1, 2, 480),
    Track({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
           {0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},
           {0x00, 0xFF, 0x2F, 0x00}}),
    pwtest::Chunk("XFIH", {1, 2, 3}),
    Track({{0x00, 0x90, 0x3C, 0x64},
           {0x10, 0x3C, 0x00},
           {0x00, 0xB0, 0x07, 0x50},
           {0x05, 0x0A, 0x40},
           {0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7},
           {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},
           {0x01, 0xC3, 0x05},
           {0x81, 0x00, 0xE1, 0x00, 0x40},
           {0x00, 0xFF, 0x2F, 0x00}}),
});

// Delta times add up to absolute ticks: the bytes 0x83 0x60 are 3 * 128 + 96 = 480, and the end of
// track with delta 0 stays at 480. That closing event is kept in the list like the others.
const std::vector<Expected> kConductor = {{0, 0xFF, 0x51, {0x07, 0xA1, 0x20}},
                                          {480, 0xFF, 0x51, {0x03, 0xD0, 0x90}},
                                          {480, 0xFF, 0x2F, {}}};
// The deltas 0, 16, 0, 5, 0, 0, 1, 128 and 0 add up to these ticks; the 128 is written as 0x81
// 0x00 and takes 22 to 150. Events that relied on running status carry the full status here, so
// {0x10, 0x3C, 0x00} becomes a 0x90 at tick 16. Sysex data leaves out the length byte but keeps
// the closing 0xF7. metaType is 0 for whatever is not a meta event.
const std::vector<Expected> kNotes = {
    {0, 0x90, 0, {0x3C, 0x64}},  {16, 0x90, 0, {0x3C, 0x00}},       {16, 0xB0, 0, {0x07, 0x50}},
    {21, 0xB0, 0, {0x0A, 0x40}}, {21, 0xF0, 0, {0x43, 0x12, 0xF7}}, {21, 0xFF, 0x01, {'h', 'i'}},
    {22, 0xC3, 0, {0x05}},       {150, 0xE1, 0, {0x00, 0x40}},      {150, 0xFF, 0x2F, {}}};

} // namespace

TEST(MidiFileReader, ReadsEveryKindOfEvent)
{
    MidiFile file;
    std::string error;
    ASSERT_TRUE(pwformats::ReadMidiFile(kFile.data(), kFile.size(), file, error)) << error;
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 480);
    ASSERT_EQ(file.tracks.size(), 2u);
    ExpectEvents(file.tracks[0], kConductor);
    ExpectEvents(file.tracks[1], kNotes);
    // The three data bytes are big-endian: 0x03D090 is 250000 microseconds per quarter note.
    EXPECT_EQ(pwformats::TempoOf(file.tracks[0].events[1]), 250000u);
}

TEST(MidiFileReader, ReadsFormatZeroAndStopsAtTheEndOfTrack)
{
    // Bytes after the end-of-track event are no events of the track.
    const Bytes bytes = Join(
        {Header(0, 1, 96), Track({{0x00, 0x99, 0x24, 0x64}, {0x60, 0xFF, 0x2F, 0x00}, {0xAA}})});
    MidiFile file;
    std::string error;
    ASSERT_TRUE(pwformats::ReadMidiFile(bytes.data(), bytes.size(), file, error)) << error;
    EXPECT_EQ(file.format, 0);
    // The stray 0xAA lies inside the chunk's length, so the reader has to stop at the end-of-track
    // event and not at the end of the chunk. The end event itself is kept, at tick 0x60 = 96.
    ExpectEvents(file.tracks[0], {{0, 0x99, 0, {0x24, 0x64}}, {96, 0xFF, 0x2F, {}}});
}

TEST(MidiFileReader, RefusesDamagedFilesWithAClearMessage)
{
    // Closes the tracks of the cases whose fault lies elsewhere, so that a missing end of track is
    // not what gets them refused.
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    // Byte positions in the messages count from the start of the file. The header chunk takes 14
    // bytes and the track's chunk header 8, so the first event stands at byte 22. In the meta
    // event case two events of 4 bytes come first, which puts the third at 30. The division 0xE728
    // splits into 0xE7, which is -25 as a signed byte, and 0x28 = 40.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"not MIDI",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
         "not a Standard MIDI File"},
        {"empty", {}, "not a Standard MIDI File"},
        {"truncated header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0},
         "truncated: the header chunk of 6 bytes runs past the end of the file"},
        {"short header chunk", Join({pwtest::Chunk("MThd", {0, 0, 0, 1}), Track({end})}),
         "the header chunk is 4 bytes long; it needs 6"},
        {"format 2", Join({Header(2, 1, 96), Track({end})}), "format 2 is not supported"},
        {"format 0, two tracks", Join({Header(0, 2, 96), Track({end}), Track({end})}),
         "a format 0 file holds one track; this header announces 2"},
        {"no tracks", Header(1, 0, 96), "the header announces no tracks"},
        {"division 0", Join({Header(1, 1, 0), Track({end})}),
         "a time division of 0 ticks per quarter note"},
        {"SMPTE division", Join({Header(1, 1, 0xE728), Track({end})}),
         "SMPTE time division (25 frames per second, 40 ticks per frame) is not supported"},
        {"track missing", Join({Header(1, 2, 96), Track({end})}),
         "the header announces 2 tracks; the file holds 1"},
        {"truncated chunk header", Join({Header(1, 1, 96), {'M', 'T', 'r', 'k', 0, 0}}),
         "truncated: a chunk header at byte 14"},
        {"track length past the end",
         Join({Header(1, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 9}, end}),
         "track 1: its chunk length 9 runs past the end of the file (4 bytes follow)"},
        {"running status with no status",
         Join({Header(1, 1, 96), Track({{0x00, 0x3C, 0x40}, end})}),
         "track 1, event at byte 22: running status with no status byte before it"},
        {"running status after a meta event",
         Join({Header(1, 1, 96),
               Track(
                   {{0x00, 0x90, 0x3C, 0x40}, {0x00, 0xFF, 0x01, 0x00}, {0x00, 0x3C, 0x00}, end})}),
         "track 1, event at byte 30: running status with no status byte before it"},
        {"delta time of 5 bytes",
         Join({Header(1, 1, 96), Track({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}})}),
         "a number longer than 4 bytes"},
        {"event past the end of the track", Join({Header(1, 1, 96), Track({{0x00, 0x90, 0x3C}})}),
         "the event runs past the end of the track"},
        {"meta length past the end of the track",
         Join({Header(1, 1, 96), Track({{0x00, 0xFF, 0x01, 0x05, 'a'}})}),
         "the event runs past the end of the track"},
        {"sysex length past the end of the track",
         Join({Header(1, 1, 96), Track({{0x00, 0xF0, 0x83}})}),
         "a number runs past the end of the track"},
        {"data byte above 0x7F", Join({Header(1, 1, 96), Track({{0x00, 0x90, 0x3C, 0x80}, end})}),
         "data byte 0x80 where a value 0..0x7F belongs"},
        {"system real-time status", Join({Header(1, 1, 96), Track({{0x00, 0xF8}, end})}),
         "status byte 0xF8 cannot stand in a MIDI file"},
        {"tempo of 2 bytes",
         Join({Header(1, 1, 96), Track({{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}, end})}),
         "a tempo event of 2 bytes (a tempo is 3 bytes)"},
        {"tempo 0", Join({Header(1, 1, 96), Track({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, end})}),
         "a tempo of 0 microseconds per quarter note"},
    };
    for (const Case& c : cases) {
        MidiFile file;
        std::string error;
        EXPECT_FALSE(pwformats::ReadMidiFile(c.bytes.data(), c.bytes.size(), file, error))
            << c.what;
        // Looks for a part of the text, so a case can leave out the track and byte position where
        // they do not matter.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MidiFileReader, RefusesEveryTruncationOfAGoodFile)
{
    // Starts with an empty buffer and stops one byte short of the whole file. A cut exactly
    // between two chunks must fail too: the header announces 2 tracks, so a file ending after the
    // first is incomplete.
    for (std::size_t n = 0; n < kFile.size(); ++n) {
        // An exact-size copy, so the address sanitizer sees any read beyond it.
        const Bytes cut(kFile.begin(), kFile.begin() + static_cast<std::ptrdiff_t>(n));
        MidiFile file;
        std::string error;
        EXPECT_FALSE(pwformats::ReadMidiFile(cut.data(), cut.size(), file, error)) << n << " bytes";
        EXPECT_FALSE(error.empty()) << n << " bytes";
    }
}

TEST(MidiFileWriter, WritesStatusBytesAndEndsEveryTrack)
{
    MidiFile file;
    file.format = 1;
    file.division = 96;
    file.tracks.resize(2);
    // This track brings its own end-of-track event, which must not be written twice. Its tick of
    // 200 becomes the delta 0x81 0x48, as 128 + 72 = 200.
    file.tracks[0].events = {{0, 0xFF, 0x51, {0x07, 0xA1, 0x20}}, {200, 0xFF, 0x2F, {}}};
    // This track has no end-of-track event, so the writer has to add one with delta 0 after the
    // sysex. Both events at tick 130 keep their order: the first takes the delta 0x81 0x02, the
    // second 0.
    file.tracks[1].events = {{0, 0x99, 0, {0x24, 0x64}},
                             {0, 0xB9, 0, {0x4A, 0x20}},
                             {130, 0xC2, 0, {0x05}},
                             {130, 0xF0, 0, {0x7E, 0xF7}}};
    // The sysex length of 2 counts the closing 0xF7 along with 0x7E, the reverse of what the
    // reader does when it strips the length.
    const Bytes expected = Join({
        Header(1, 2, 96),
        Track({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x81, 0x48, 0xFF, 0x2F, 0x00}}),
        Track({{0x00, 0x99, 0x24, 0x64},
               {0x00, 0xB9, 0x4A, 0x20},
               {0x81, 0x02, 0xC2, 0x05},
               {0x00, 0xF0, 0x02, 0x7E, 0xF7},
               {0x00, 0xFF, 0x2F, 0x00}}),
    });
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(pwformats::WriteMidiFile(file, bytes, error)) << error;
    EXPECT_EQ(bytes, expected);
}

TEST(MidiFileWriter, WritesBackWhatItRead)
{
    MidiFile file;
    std::string error;
    ASSERT_TRUE(pwformats::ReadMidiFile(kFile.data(), kFile.size(), file, error)) << error;
    Bytes bytes;
    ASSERT_TRUE(pwformats::WriteMidiFile(file, bytes, error)) << error;
    MidiFile again;
    ASSERT_TRUE(pwformats::ReadMidiFile(bytes.data(), bytes.size(), again, error)) << error;
    // Compares events and not bytes, because kFile uses running status and holds a chunk of
    // unknown type, and neither has to come back in the same form.
    ExpectEvents(again.tracks[0], kConductor);
    ExpectEvents(again.tracks[1], kNotes);
}

TEST(MidiFileWriter, BridgesGapsLongerThanADeltaTimeWithEmptyTextEvents)
{
    // The largest delta time is 0x0FFFFFFF; gaps of it, of one tick more and
    // of twice it plus one need no, one and two empty text events.
    const std::uint64_t most = 0x0FFFFFFF;
    // Format and division are left at their defaults, which the expected header shows to be 1 and
    // 96.
    MidiFile file;
    file.tracks.resize(1);
    // The gaps are most, most + 1 and 2 * most + 1. The second is written as a text event after
    // most ticks and the note-off one tick later; the third needs two text events before its last
    // tick.
    file.tracks[0].events = {
        {most, 0x90, 0, {1, 2}}, {2 * most + 1, 0x80, 0, {1, 0}}, {4 * most + 2, 0x90, 0, {3, 4}}};
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(pwformats::WriteMidiFile(file, bytes, error)) << error;
    const Bytes expected = Join(
        {Header(1, 1, 96), Track({{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x01, 0x02},
                                  {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                                  {0x01, 0x80, 0x01, 0x00},
                                  {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                                  {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                                  {0x01, 0x90, 0x03, 0x04},
                                  {0x00, 0xFF, 0x2F, 0x00}})});
    EXPECT_EQ(bytes, expected);
    MidiFile again;
    ASSERT_TRUE(pwformats::ReadMidiFile(bytes.data(), bytes.size(), again, error)) << error;
    // Three given events, three empty text events and the added end of track make 7. The last
    // note-on is at index 5, and its tick shows that the bridged gaps add up to the original
    // position.
    ASSERT_EQ(again.tracks[0].events.size(), 7u);
    EXPECT_EQ(again.tracks[0].events[5].tick, 4 * most + 2);
}

TEST(MidiFileWriter, RefusesWhatAFileCannotHold)
{
    // Event numbers in the writer's messages count from 1, so the event at tick 5 that follows
    // tick 10 is event 2. Status 0xC0 takes one data byte, and the case gives it two.
    struct Case {
        const char* what;
        std::vector<MidiEvent> events;
        std::string message;
    } cases[] = {
        {"out of order",
         {{10, 0x90, 0, {1, 2}}, {5, 0x80, 0, {1, 0}}},
         "event 2: comes before the event ahead of it"},
        {"data byte", {{0, 0x90, 0, {0x80, 2}}}, "a data byte above 0x7F"},
        {"data count", {{0, 0xC0, 0, {1, 2}}}, "the wrong number of data bytes"},
        {"status", {{0, 0xF8, 0, {}}}, "cannot stand in a MIDI file"},
    };
    for (const Case& c : cases) {
        MidiFile file;
        // No end-of-track event is needed here, as the writer adds it. The refusal can then only
        // come from the events of the case.
        file.tracks.resize(1);
        file.tracks[0].events = c.events;
        Bytes bytes;
        std::string error;
        EXPECT_FALSE(pwformats::WriteMidiFile(file, bytes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}
