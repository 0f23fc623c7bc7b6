// song_source.cpp: reads the song text line by line. Every value is checked where it is read,
// so a typing slip in the song stops the build with its line number instead of a wrong note.
#include "tools/songc/song_source.h"

#include <cctype>
#include <sstream>

namespace qf {

namespace {

// Turns song text into a SongSource and packs its patterns into byte streams. The Reader's
// constructor splits the whole text into lines; read() then walks them with one cursor, which
// readInstrument and readPattern move past their own `end` line. Order in the text matters:
// channels come before panning and patterns, and instruments before the patterns that play them,
// while an order line may name patterns defined further down. packPattern works on the parsed
// cells and relies on the checks made while reading.
constexpr int MAX_OCTAVE = 7;
constexpr int MAX_VOLUME = 64;
constexpr int MAX_INSTRUMENTS = 99;
constexpr int MAX_PATTERNS = 200;
// These flags share a byte with the channel number, which has the low five bits; a channel of 32
// or more would set a flag by itself.
constexpr uint8_t HAS_NOTE = 0x20, HAS_VOLUME = 0x40, HAS_COMMAND = 0x80;

struct Line {
    int number;
    std::vector<std::string> words;  // quoted texts arrive without their quotes
};

// Splits on white space; "..." keeps spaces; a word starting with # starts a comment (so
// sharps such as C#4 stay notes).
std::vector<std::string> splitWords(const std::string& text, int lineNumber) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) throw SongError(lineNumber, "unterminated text");
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // Only white space ends a plain word, so a quote or # further inside it is kept as
            // text.
            std::size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) end++;
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

long toInteger(const std::string& word, long low, long high, int line, const char* what) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(word, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole word must be used, which refuses 12a, where stol reads two of three characters. A
    // number too large for a long makes stol throw and is reported here as well. The empty word
    // needs its own test, because its size equals the used count of 0.
    if (used != word.size() || word.empty())
        throw SongError(line, std::string(what) + " is not a number: " + word);
    if (value < low || value > high)
        throw SongError(line, std::string(what) + " out of range " + std::to_string(low) + ".." +
                                  std::to_string(high) + ": " + word);
    return value;
}

void expectWords(const Line& l, std::size_t count, const char* usage) {
    // The count includes the keyword itself.
    if (l.words.size() != count) throw SongError(l.number, std::string("expected: ") + usage);
}

uint8_t parseNote(const std::string& w, int line) {
    if (w == "...") return NOTE_NONE;
    if (w == "^^^") return NOTE_CUT;
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};
    if (w.size() == 3 && std::isdigit(static_cast<unsigned char>(w[2]))) {
        for (int s = 0; s < 12; s++)
            if (w.compare(0, 2, names[s]) == 0) {
                int octave = w[2] - '0';
                if (octave > MAX_OCTAVE) break;
                // The octave goes in the high four bits and the semitone in the low four: C#4
                // becomes 4 << 4 | 1 = 0x41. Octaves 8 and 9 leave the loop and end in the same
                // error as an unknown name.
                return static_cast<uint8_t>(octave << 4 | s);
            }
    }
    throw SongError(line, "not a note: " + w);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Dots leave a field at SongCell's default. Instrument numbers are checked against the count
// passed in, so while no instrument is defined every number is refused.
SongCell parseCell(const std::string& text, int instrumentCount, int line) {
    std::vector<std::string> w = splitWords(text, line);
    if (w.size() != 4)
        throw SongError(line, "a cell is: note instrument volume effect, got: " + text);
    SongCell cell;
    cell.note = parseNote(w[0], line);
    if (w[1] != "..")
        cell.instrument =
            static_cast<uint8_t>(toInteger(w[1], 1, instrumentCount, line, "instrument"));
    if (w[2] != "..")
        cell.volume = static_cast<int>(toInteger(w[2], 0, MAX_VOLUME, line, "volume"));
    if (w[3] != "...") {
        const std::string& e = w[3];
        // The length is tested before any digit is indexed; a word of another length gives -1 and
        // reaches the error below.
        int hi = e.size() == 3 ? hexDigit(e[1]) : -1, lo = e.size() == 3 ? hexDigit(e[2]) : -1;
        if (e.size() != 3 || e[0] < 'A' || e[0] > 'Z' || hi < 0 || lo < 0)
            throw SongError(line, "an effect is a letter and two hex digits: " + e);
        // Letters count from 1 because packPattern takes command 0 as no effect: D0F gives command
        // 4 and info 15.
        cell.command = static_cast<uint8_t>(e[0] - 'A' + 1);
        cell.info = static_cast<uint8_t>(hi << 4 | lo);
    }
    return cell;
}

// lines_ and rawText_ run in parallel, one entry for each line that has words, and at_ is the
// index of the next line to read. Neither vector changes after the constructor, so a reference to
// a Line stays valid while the nested readers move at_.
class Reader {
public:
    explicit Reader(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            // Counted before blank and comment lines are dropped, so that errors give the line's
            // place in the original text.
            number++;
            // Pattern rows are split on '|' by their reader, so keep their text whole.
            Line l{number, splitWords(raw, number)};
            if (l.words.empty()) continue;
            lines_.push_back(l);
            rawText_.push_back(raw);
        }
    }

    SongSource read() {
        SongSource song;
        bool haveChannels = false;
        while (at_ < lines_.size()) {
            const Line& l = lines_[at_++];
            const std::string& key = l.words[0];
            if (key == "song") {
                expectWords(l, 2, "song \"title\"");
                song.title = l.words[1];
            } else if (key == "speed") {
                expectWords(l, 2, "speed N");
                song.speed = static_cast<uint8_t>(toInteger(l.words[1], 1, 255, l.number, "speed"));
            } else if (key == "tempo") {
                expectWords(l, 2, "tempo N");
                song.tempo =
                    static_cast<uint8_t>(toInteger(l.words[1], 33, 255, l.number, "tempo"));
            } else if (key == "global-volume") {
                expectWords(l, 2, "global-volume N");
                song.globalVolume = static_cast<uint8_t>(
                    toInteger(l.words[1], 0, MAX_VOLUME, l.number, "global volume"));
            } else if (key == "flags") {
                expectWords(l, 2, "flags N");
                song.flags =
                    static_cast<uint16_t>(toInteger(l.words[1], 0, 0xFFFF, l.number, "flags"));
            } else if (key == "channels") {
                expectWords(l, 2, "channels N");
                song.channelCount = static_cast<uint16_t>(
                    toInteger(l.words[1], 1, S3M_MAX_CHANNELS, l.number, "channels"));
                haveChannels = true;
            } else if (key == "panning") {
                if (!haveChannels) throw SongError(l.number, "panning before channels");
                if (l.words.size() != 1u + song.channelCount)
                    throw SongError(l.number, "panning needs one value per channel");
                for (int c = 0; c < song.channelCount; c++)
                    song.panning[c] = static_cast<int8_t>(
                        toInteger(l.words[1 + c], -64, 64, l.number, "panning"));
            } else if (key == "order") {
                // Each order line appends to the list, so a long order can be spread over several
                // lines.
                for (std::size_t i = 1; i < l.words.size(); i++)
                    song.orders.push_back(static_cast<uint8_t>(
                        toInteger(l.words[i], 0, MAX_PATTERNS - 1, l.number, "order")));
            } else if (key == "instrument") {
                song.instruments.push_back(readInstrument(l, song.instruments.size() + 1));
            } else if (key == "pattern") {
                if (!haveChannels) throw SongError(l.number, "pattern before channels");
                song.patterns.push_back(readPattern(l, song));
            } else {
                throw SongError(l.number, "unknown line: " + key);
            }
        }
        if (!haveChannels) throw SongError(0, "no channels line");
        if (song.orders.empty()) throw SongError(0, "no order line");
        // Checked only once everything is read, because a pattern may be defined after the order
        // line that names it. The list keeps no line numbers, so 0 is passed.
        for (uint8_t o : song.orders)
            if (o >= song.patterns.size())
                throw SongError(0, "the order list names pattern " + std::to_string(o) +
                                       ", which is not defined");
        return song;
    }

private:
    const Line& next(const Line& opening) {
        // When the text runs out, the block's opening line is reported, since that is the block
        // left without its end.
        if (at_ >= lines_.size()) throw SongError(opening.number, "missing end");
        return lines_[at_++];
    }

    SongInstrument readInstrument(const Line& l, std::size_t slot) {
        expectWords(l, 3, "instrument N \"name\"");
        // The slot is the position in the list counted from 1, which is the number cells use; a
        // gap or a swap would make them play another instrument.
        if (toInteger(l.words[1], 1, MAX_INSTRUMENTS, l.number, "instrument") !=
            static_cast<long>(slot))
            throw SongError(l.number, "instruments are numbered 1, 2, ... in order");
        SongInstrument ins;
        ins.name = l.words[2];
        ins.line = l.number;
        for (;;) {
            const Line& p = next(l);
            const std::string& key = p.words[0];
            if (key == "end") break;
            if (p.words.size() < 2) throw SongError(p.number, key + " needs a value");
            if (key == "file") {
                ins.fileName = p.words[1];
            } else if (key == "volume") {
                ins.volume =
                    static_cast<uint8_t>(toInteger(p.words[1], 0, MAX_VOLUME, p.number, "volume"));
            } else if (key == "synth") {
                ins.synth = p.words[1];
            } else {
                if (ins.parameters.count(key))
                    throw SongError(p.number, "repeated parameter " + key);
                // Kept as text, because the valid names and ranges depend on the synth;
                // synthesizeInstrument checks them later.
                ins.parameters[key] = std::vector<std::string>(p.words.begin() + 1, p.words.end());
            }
        }
        // synthesizeInstrument skips the parameters when the synth is empty, so without this check
        // they would be dropped with no message.
        if (ins.synth.empty() && !ins.parameters.empty())
            throw SongError(l.number, "synthesis parameters without a synth line");
        return ins;
    }

    // Fills a grid indexed by row and channel; rows not listed and channels not named in `columns`
    // keep their default cells. Cells are matched to columns by position: after `columns 0 3`, the
    // second cell of a row goes to channel 3.
    SongPattern readPattern(const Line& l, const SongSource& song) {
        if (l.words.size() < 2 || l.words.size() > 3)
            throw SongError(l.number, "expected: pattern N \"title\"");
        if (toInteger(l.words[1], 0, MAX_PATTERNS - 1, l.number, "pattern") !=
            static_cast<long>(song.patterns.size()))
            throw SongError(l.number, "patterns are numbered 0, 1, ... in order");
        SongPattern pattern;
        if (l.words.size() == 3) pattern.title = l.words[2];
        std::vector<int> columns;
        bool rowSeen[SONG_ROWS] = {};
        int lastRow = -1;
        for (;;) {
            // Taken before next() moves the cursor, so that rawText_[index] is the text of the
            // same line as r.
            std::size_t index = at_;
            const Line& r = next(l);
            const std::string& key = r.words[0];
            if (key == "end") break;
            if (key == "columns") {
                // Before the first row a new columns line replaces the last one; after it the
                // layout is fixed for the whole pattern.
                if (lastRow >= 0) throw SongError(r.number, "columns after the first row");
                columns.clear();
                for (std::size_t i = 1; i < r.words.size(); i++)
                    columns.push_back(static_cast<int>(toInteger(
                        r.words[i], 0, song.channelCount - 1, r.number, "column channel")));
                continue;
            }
            if (columns.empty()) throw SongError(r.number, "a row before the columns line");
            int row = static_cast<int>(toInteger(key, 0, SONG_ROWS - 1, r.number, "row"));
            if (rowSeen[row] || row < lastRow)
                throw SongError(r.number, "rows must be listed once, in order");
            rowSeen[row] = true;
            lastRow = row;
            std::vector<std::string> cells;
            // Split from the raw text because a '|' need not have spaces around it, so the word
            // list cannot be relied on to show where cells end. A trailing comment without a '|'
            // stays in the last piece and is dropped when parseCell splits it into words.
            std::stringstream split(rawText_[index]);
            std::string piece;
            std::getline(split, piece, '|');  // the row number
            while (std::getline(split, piece, '|')) cells.push_back(piece);
            if (cells.size() != columns.size())
                throw SongError(r.number, "expected " + std::to_string(columns.size()) + " cells");
            for (std::size_t c = 0; c < cells.size(); c++)
                pattern.cells[row][columns[c]] =
                    parseCell(cells[c], static_cast<int>(song.instruments.size()), r.number);
        }
        return pattern;
    }

    std::vector<Line> lines_;
    std::vector<std::string> rawText_;
    std::size_t at_ = 0;
};

}  // namespace

SongSource parseSong(const std::string& text) { return Reader(text).read(); }

// Writes each row's non-empty cells in channel order and then a 0, so an empty pattern still gives
// SONG_ROWS bytes. On channel 2, C-4 with instrument 1, no volume and effect D0F becomes 0xA2 0x40
// 0x01 0x04 0x0F.
std::vector<uint8_t> packPattern(const SongPattern& pattern, int channelCount) {
    std::vector<uint8_t> packed;
    for (int row = 0; row < SONG_ROWS; row++) {
        for (int c = 0; c < channelCount; c++) {
            const SongCell& cell = pattern.cells[row][c];
            if (cell.empty()) continue;
            // Note and instrument share one flag and travel as a pair: an instrument alone is
            // written after a NOTE_NONE byte, and a note alone is followed by instrument 0.
            bool noteOrInstrument = cell.note != NOTE_NONE || cell.instrument != 0;
            uint8_t what = static_cast<uint8_t>(c);
            if (noteOrInstrument) what |= HAS_NOTE;
            if (cell.volume != VOLUME_NONE) what |= HAS_VOLUME;
            if (cell.command) what |= HAS_COMMAND;
            packed.push_back(what);
            if (noteOrInstrument) {
                packed.push_back(cell.note);
                packed.push_back(cell.instrument);
            }
            // Compared with VOLUME_NONE and not with 0, because volume 0 is a real setting that
            // has to be written.
            if (cell.volume != VOLUME_NONE) packed.push_back(static_cast<uint8_t>(cell.volume));
            if (cell.command) {
                packed.push_back(cell.command);
                packed.push_back(cell.info);
            }
        }
        // Ends the row. A cell's first byte needs at least one flag to differ from this 0, which
        // matters on channel 0, whose number sets no bits.
        packed.push_back(0);
    }
    return packed;
}

}  // namespace qf
