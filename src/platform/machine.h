// SPDX-License-Identifier: GPL-2.0-or-later
// The machine as the game sees it: screen, palette, text mode, mouse driver,
// keyboard, speaker, clock, chance and files. Game code reaches the host only
// through these calls; the backend behind them is a window (SDL2) or the
// headless test machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// ---- Video mode and colours -------------------------------------------------

// 0 monochrome, 1 colour (CGA class), 2 EGA, 3 VGA.
int DetectVideoAdapter();
// 640 x 480 x 16. Clears the screen and loads the standard palette unless the
// screen is already in this mode.
void SetGraphicsMode();
void SetTextMode();  // 80 x 25 colour text
void SetDrawColour(int colour);
void SetTextColours(int foreground, int background, int border);
// packed = 65536 x blue + 256 x green + red, components 0..63.
void SetPaletteEntry(int index, std::int32_t packed);
void SetBorderColour(int index);
void ClearScreen();

// ---- Drawing (palette indices; clipped at the screen edge) ------------------

void DrawLine(int x1, int y1, int x2, int y2, int colour);
void DrawBox(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = 0xFFFF);
void FillBox(int x1, int y1, int x2, int y2, int colour);
void SetPixel(int x, int y, int colour);
void DrawCircle(int x, int y, double radius, int colour);

enum PutAction { PutOr = 0, PutAnd = 1, PutPreset = 2, PutPset = 3, PutXor = 4 };

// Image-buffer format: width, height (16-bit little-endian), then per row four
// plane rows of (width + 7) / 8 bytes, plane 0 first. A call that would reach
// outside the screen or outside the buffer is refused and returns false.
bool SaveRect(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);
bool PutImage(int x, int y, std::span<const std::uint8_t> image, int action);
int ImageSize(int width, int height);

// ---- Text mode (the fatal messages) ----------------------------------------

void SetTextCursor(int row, int column);  // 1-based
void PrintText(const std::string& text);  // no line break; advances the cursor

// ---- Sound ------------------------------------------------------------------

// Frequency in hertz (37..32767), duration in clock ticks (18.2 a second).
void PlayTone(double frequency, double ticks);
void Beep();
void RingBell();  // the console bell character written to the screen device
void PlayMusic(const std::string& music);
int MusicNotesPending();

// ---- Time, chance, keyboard, environment -------------------------------------

double SecondsSinceMidnight();  // steps of 1/18.2 s
void SeedRandom(double seed);
double Random();  // [0, 1)
// "" when no key waits, one character for an ordinary key, a zero character
// then the scan code for an extended key. Never waits.
std::string ReadKey();
std::string CommandLineText();
std::string CurrentDate();  // MM-DD-YYYY
std::string CurrentTime();  // HH:MM:SS, 24-hour
[[noreturn]] void EndProgram(int status = 0);

// ---- Files ------------------------------------------------------------------

// Data files are looked up in the data folder chosen at start.
bool FileExists(const std::string& name);
// Damaged: the contents are wrong, or it is not a regular file (a folder, a
// FIFO or a device is never opened for reading). Unreadable: it is there but
// the system refused to read it.
enum class LoadResult { Ok, Missing, Damaged, Unreadable };
struct LoadDetails {
    std::size_t length = 0;  // data bytes copied, when Ok
    std::string reason;      // the system's words, when Unreadable
};
// Reads a loadable file (7-byte header: FDh, segment, offset, length) into the
// start of the buffer. A length larger than the buffer, or a file that ends
// before its length, is Damaged and leaves the buffer untouched.
LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination);
LoadResult LoadBinary(const std::string& name, std::span<std::uint8_t> destination, LoadDetails& details);

// Record files are named relative to the current directory. One owner of the
// open file: it can be moved, not copied.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Open for random access; creates an empty file when none exists. Where
    // writing is refused the file is opened for reading alone. Anything but a
    // regular file is refused without being opened.
    bool Open(const std::string& name, int recordLength);
    std::int64_t RecordCount() const;  // file length / record length
    bool Read(std::int64_t record, std::span<std::uint8_t> into);          // 1-based
    bool Write(std::int64_t record, std::span<const std::uint8_t> from);   // 1-based
    bool Writable() const { return writable_; }
    // Why the last Open, Read or Write failed, in a few words.
    const std::string& Error() const { return error_; }
    void Close();

private:
    std::string path_;
    std::string error_;
    int recordLength_ = 0;
    int fd_ = -1;
    bool writable_ = false;
};

// Puts `head` over the first bytes of the file, keeping every byte behind it;
// the file is never shortened. The new contents go to a temporary file in the
// same folder, flushed to the disk and renamed over the old one, so that a
// crash at any moment leaves the old contents or the new. Where the folder
// refuses a new file but the file is writable, it is written in place.
// False, with the reason, when nothing could be written; a file without any
// write permission counts as read-only.
bool ReplaceFileHead(const std::string& name, std::span<const std::uint8_t> head, std::string& why);
// Open for output (truncating) and write the lines, each ended by CR LF.
// Refuses, like ReplaceFileHead, a file that is not regular or is read-only.
bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines, std::string* why = nullptr);

// The high-score file: --scores when given; else, for a game that took its
// data from its installed folder, DRMVL.SCO in the user's data folder for the
// game ($XDG_DATA_HOME/drmvl, by default ~/.local/share/drmvl), which is made
// when missing; else DRMVL.SCO in the current directory.
std::string ScoreFilePath();

// ---- Mouse driver (software interrupt 33h) ----------------------------------

struct MouseRegisters {
    int ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    const std::uint16_t* esdx = nullptr;  // function 9: 16 screen-mask rows, 16 cursor-mask rows
};
// Functions 0, 1, 2, 3, 4, 7, 8, 9, 15 and 16; results written back.
void MouseInterrupt(MouseRegisters& registers);
// The driver's interrupt vector: false when it is null or points at a bare
// interrupt return.
bool MouseVectorInstalled();

// ---- Inspection, for tests and tools ---------------------------------------

int GetPixel(int x, int y);
const std::uint8_t* ScreenPixels();  // 640 x 480 indices, row-major
std::int32_t GetPaletteEntry(int index);
bool InGraphicsMode();
