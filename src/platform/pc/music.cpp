// SPDX-License-Identifier: GPL-2.0-or-later
// The music macro language of the music player: notes, pauses, octave,
// length, tempo, style and foreground/background.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/pc/music.h"

namespace {

// Reads a music macro string one command at a time and turns it into timed notes. MusicReader
// keeps the place in the text, and ParseMusic takes a command letter from it and hands the rest of
// that command to a helper. Notes and pauses come back as MusicNote values, while mode, octave,
// length and tempo commands change the caller's MusicSettings, which shape the notes read after
// them. Nothing is played here. The reader holds a reference to the string, so the string must
// outlive it.
class MusicReader {
public:
    explicit MusicReader(const std::string& text) : text_(text) {}

    bool AtEnd() {
        SkipBlanks();
        return position_ >= text_.size();
    }
    // The next command letter, upper-cased.
    char Next() {
        // Call this only after AtEnd has returned false, since there is no bounds check here.
        SkipBlanks();
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[position_++])));
    }
    // Takes the character only when it matches, so callers can test for optional marks. The text
    // is upper-cased but `c` is not, so a letter must be passed as a capital.
    bool Accept(char c) {
        SkipBlanks();
        if (position_ < text_.size() &&
            std::toupper(static_cast<unsigned char>(text_[position_])) == c) {
            ++position_;
            return true;
        }
        return false;
    }
    // A number written here, or -1 when there is none.
    int Number() {
        SkipBlanks();
        if (position_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[position_])))
            return -1;
        int value = 0;
        while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]))) {
            // The cap keeps a long run of digits from overflowing an int, and the rest of the run
            // is still consumed. Callers clamp the result to their own range.
            value = std::min(value * 10 + (text_[position_] - '0'), 100000);
            ++position_;
        }
        return value;
    }
    int Dots() {
        int dots = 0;
        while (Accept('.')) ++dots;
        return dots;
    }

private:
    void SkipBlanks() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
            ++position_;
    }
    const std::string& text_;
    std::size_t position_ = 0;
};

// Semitones above C of the seven note letters.
int LetterSemitone(char letter) {
    switch (letter) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        default: return 11;  // 'B'
    }
}

// Note numbers as N counts them: 1 is C of octave 0, 46 the A of 440 Hz.
double NoteFrequency(int noteNumber) { return 440.0 * std::pow(2.0, (noteNumber - 46) / 12.0); }

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Seconds of a note of length 1/length with the given dots.
double NoteSeconds(const MusicSettings& s, int length, int dots) {
    // A whole note is four beats. At tempo 120 it lasts 2 s, so a quarter note lasts 0.5 s and a
    // dotted one 0.75 s.
    const double whole = 4.0 * 60.0 / s.tempo;
    return whole / length * std::pow(1.5, dots);
}

// The style only divides the time between tone and silence; the sum stays `seconds`, so it never
// shifts the rhythm. At 7/8, a 0.5 s note sounds for 0.4375 s and rests for 0.0625 s.
MusicNote Sounded(const MusicSettings& s, double frequency, double seconds) {
    MusicNote note;
    note.frequency = frequency;
    note.sounding = seconds * s.style;
    note.rest = seconds - note.sounding;
    return note;
}

MusicNote Pause(double seconds) {
    MusicNote note;
    note.rest = seconds;
    return note;
}

// The letter after M is consumed here even when it is unknown, so the B of "MB" is not then read
// as a note.
void ReadModeLetter(MusicReader& in, MusicSettings& s) {
    if (in.AtEnd()) return;
    switch (in.Next()) {
        case 'F': s.background = false; break;
        case 'B': s.background = true; break;
        case 'N': s.style = 7.0 / 8.0; break;
        case 'L': s.style = 1.0; break;
        case 'S': s.style = 3.0 / 4.0; break;
        default: break;
    }
}

// The parts are read in the order they are written: sharp or flat, length, dots. In octave 4,
// "C#8." gives note number 12 * 4 + 1 + 1 = 50 and, at tempo 120, 0.25 * 1.5 = 0.375 s. A missing
// or zero length falls back to the current one, which the note leaves unchanged.
MusicNote ReadLetterNote(MusicReader& in, MusicSettings& s, char letter) {
    int semitone = LetterSemitone(letter);
    if (in.Accept('#') || in.Accept('+')) {
        ++semitone;
    } else if (in.Accept('-')) {
        --semitone;
    }
    const int written = in.Number();
    const int length = written > 0 ? Clamp(written, 1, 64) : s.length;
    const int dots = in.Dots();
    const int noteNumber = 12 * s.octave + semitone + 1;
    return Sounded(s, NoteFrequency(noteNumber), NoteSeconds(s, length, dots));
}

MusicNote ReadNumberedNote(MusicReader& in, MusicSettings& s) {
    // A missing number (-1) becomes 0 and so a pause; numbers above 84 play as 84.
    const int noteNumber = Clamp(std::max(in.Number(), 0), 0, 84);
    const int dots = in.Dots();
    const double seconds = NoteSeconds(s, s.length, dots);
    if (noteNumber == 0) return Pause(seconds);
    return Sounded(s, NoteFrequency(noteNumber), seconds);
}

MusicNote ReadPause(MusicReader& in, MusicSettings& s) {
    const int written = in.Number();
    const int length = written > 0 ? Clamp(written, 1, 64) : s.length;
    return Pause(NoteSeconds(s, length, in.Dots()));
}

}  // namespace

std::vector<MusicNote> ParseMusic(const std::string& music, MusicSettings& settings) {
    std::vector<MusicNote> notes;
    MusicReader in(music);
    while (!in.AtEnd()) {
        const char command = in.Next();
        switch (command) {
            case 'M': ReadModeLetter(in, settings); break;
            case 'O': {
                const int octave = in.Number();
                // Zero is a real octave, so only a missing number (-1) is ignored. Lengths and
                // tempos below ignore zero too, because NoteSeconds divides by both.
                if (octave >= 0) settings.octave = Clamp(octave, 0, 6);
                break;
            }
            case 'L': {
                const int length = in.Number();
                if (length > 0) settings.length = Clamp(length, 1, 64);
                break;
            }
            case 'T': {
                const int tempo = in.Number();
                if (tempo > 0) settings.tempo = Clamp(tempo, 32, 255);
                break;
            }
            case '<': settings.octave = std::max(settings.octave - 1, 0); break;
            case '>': settings.octave = std::min(settings.octave + 1, 6); break;
            case 'P': notes.push_back(ReadPause(in, settings)); break;
            case 'N': notes.push_back(ReadNumberedNote(in, settings)); break;
            case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
                notes.push_back(ReadLetterNote(in, settings, command));
                break;
            default: break;  // separators and anything unknown are passed over
        }
    }
    return notes;
}
