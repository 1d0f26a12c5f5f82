// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures: the .pic text form and the image bank made of them.
#include <algorithm>
#include <map>

#include "artc.h"
#include "text_lines.h"

namespace artc {

namespace {

// The pixel rows of a picture of the given size, after its "size" line.
Pixels ReadPixelRows(TextLines& t, int width, int height, const std::string& subject) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.index.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // take() does no bounds check of its own, so the end must be tested before each row.
        if (t.atEnd()) Fail(t.file, subject, "the file ends before pixel row " + std::to_string(y + 1));
        // Rows are read with take(), not takeStatement(), so a blank or comment line between them
        // counts as a row and fails the width check.
        const std::string& row = t.take();
        if (static_cast<int>(row.size()) != width) {
            Fail(t.where(), subject, "pixel row " + std::to_string(y + 1) + " has " + std::to_string(row.size()) +
                                         " characters, the picture is " + std::to_string(width) + " wide");
        }
        for (char c : row) {
            int v = PixelDigit(c);
            if (v < 0) Fail(t.where(), subject, std::string("'") + c + "' is not a palette index 0 to F");
            p.index.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return p;
}

// Reads one block whose "picture" line the caller has already taken: offset, size, pixel rows,
// then "end". On return the reader stands just after "end", ready for the next block.
Picture ReadOnePicture(TextLines& t, const std::vector<std::string>& header) {
    Picture pic;
    pic.file = t.file;
    // Saved now because the reader moves on; later checks use it to point back at the picture's
    // first line.
    pic.line = t.lineNumber();
    if (header.size() != 2) Fail(t.where(), "picture", "the picture line must be \"picture NAME\"");
    pic.name = header[1];
    const std::string subject = "picture " + pic.name;
    std::string line;
    int width = -1, height = -1;
    // The loop stops at the size line, since the very next line must be the first pixel row.
    while (width < 0 && t.takeStatement(line)) {
        std::vector<std::string> w = Words(line);
        if (w[0] == "offset" && w.size() == 2 && ParseNumber(w[1], pic.offset) && pic.offset >= 0) continue;
        if (w[0] == "size" && w.size() == 3 && ParseNumber(w[1], width) && ParseNumber(w[2], height) && width > 0 &&
            height > 0) {
            break;
        }
        Fail(t.where(), subject, "expected \"offset N\" then \"size W H\", found \"" + line + "\"");
    }
    if (pic.offset < 0) Fail(t.where(), subject, "no offset before its size");
    // Width is still -1 when the file ran out before a size line.
    if (width <= 0) Fail(t.file, subject, "no size");
    pic.pixels = ReadPixelRows(t, width, height, subject);
    // Surplus pixel rows are caught here too, because the statement after the last counted row
    // must be exactly "end".
    if (!t.takeStatement(line) || line != "end") Fail(t.where(), subject, "the pixel rows must be followed by \"end\"");
    return pic;
}

// A one-colour picture at the slot's largest size. Its packed length must still equal slot.bytes,
// which BuildImageBank checks.
Pixels Placeholder(const BankSlot& slot, std::uint8_t colour) {
    Pixels p;
    p.width = slot.maxWidth;
    p.height = slot.maxHeight;
    // The end-of-game picture is sized by its byte count alone.
    if (slot.offset == 20616) {
        p.width = 224;
        p.height = 51;
    }
    p.index.assign(static_cast<std::size_t>(p.width * p.height), colour);
    return p;
}

// Two separate tests: the size must lie within the slot's ranges, and its packed length must match
// exactly. A size within range is therefore still refused if it takes fewer bytes than the slot.
void CheckAgainstSlot(const Picture& pic, const BankSlot& slot) {
    const std::string where = pic.file + ":" + std::to_string(pic.line);
    const std::string subject = "picture " + pic.name + " (" + slot.what + ")";
    const Pixels& p = pic.pixels;
    if (p.width < slot.minWidth || p.width > slot.maxWidth || p.height < slot.minHeight || p.height > slot.maxHeight) {
        // Equal limits are shown as one number: width 32 to 32 and height 10 to 12 read "32 x 10
        // to 12".
        std::string want = slot.minWidth == slot.maxWidth ? std::to_string(slot.minWidth)
                                                          : std::to_string(slot.minWidth) + " to " + std::to_string(slot.maxWidth);
        want += " x ";
        want += slot.minHeight == slot.maxHeight ? std::to_string(slot.minHeight)
                                                 : std::to_string(slot.minHeight) + " to " + std::to_string(slot.maxHeight);
        Fail(where, subject, "size " + std::to_string(p.width) + " x " + std::to_string(p.height) + ", the bank wants " + want);
    }
    int bytes = ImageBytes(p.width, p.height);
    if (bytes != slot.bytes) {
        Fail(where, subject, "takes " + std::to_string(bytes) + " bytes, its place in the bank holds exactly " +
                                 std::to_string(slot.bytes));
    }
}

// The index itself must be sound: even offsets, no overlaps, the data length.
void CheckIndex() {
    // First byte after the slots seen so far. A slot at 100 with 50 bytes sets it to 150, so the
    // next must start at 150 or later; this also forces BankIndex into ascending order.
    int end = 0;
    for (const BankSlot& slot : BankIndex) {
        if (slot.offset % 2 != 0) Fail("bank index", slot.what, "odd offset");
        if (slot.offset < end) Fail("bank index", slot.what, "overlaps the picture before it");
        end = slot.offset + slot.bytes;
    }
    if (end != BankDataBytes || end > ImageBankBytes) Fail("bank index", "data", "length is not " + std::to_string(BankDataBytes));
}

}  // namespace

std::vector<Picture> ReadPictureFile(const fs::path& path) {
    TextLines t = ReadTextLines(path);
    std::vector<Picture> pictures;
    std::string line;
    while (t.takeStatement(line)) {
        std::vector<std::string> w = Words(line);
        if (w[0] != "picture") Fail(t.where(), "file", "expected \"picture NAME\", found \"" + line + "\"");
        pictures.push_back(ReadOnePicture(t, w));
    }
    return pictures;
}

// Gathers the pictures by offset, then fills the bank slot by slot in index order, so the file a
// picture sits in does not affect its place.
Bytes BuildImageBank(const fs::path& imagesDir) {
    // Comes first because the copying below relies on slots that do not overlap and that end
    // within the data.
    CheckIndex();
    std::vector<fs::path> files;
    if (fs::is_directory(imagesDir)) {
        for (const auto& e : fs::directory_iterator(imagesDir)) {
            if (e.path().extension() == ".pic") files.push_back(e.path());
        }
    }
    // Directory order is unspecified; sorting makes the reading order, and so which of two
    // clashing pictures is reported, the same on each run.
    std::sort(files.begin(), files.end());
    // Only the file's presence counts: once large.pic exists, a large picture absent from it is an
    // error and gets no placeholder.
    const bool largeArtPresent = fs::exists(imagesDir / "large.pic");

    std::map<int, Picture> byOffset;
    for (const fs::path& f : files) {
        for (Picture& pic : ReadPictureFile(f)) {
            // Only a slot's exact start matches; an offset that falls inside a slot is refused.
            auto slot = std::find_if(BankIndex.begin(), BankIndex.end(), [&](const BankSlot& s) { return s.offset == pic.offset; });
            const std::string where = pic.file + ":" + std::to_string(pic.line);
            if (slot == BankIndex.end()) {
                Fail(where, "picture " + pic.name, "offset " + std::to_string(pic.offset) + " is not a place of the bank's index");
            }
            if (byOffset.count(pic.offset)) {
                const Picture& other = byOffset[pic.offset];
                Fail(where, "picture " + pic.name, "offset " + std::to_string(pic.offset) + " is taken by " + other.name + " (" +
                                                       other.file + ":" + std::to_string(other.line) + ")");
            }
            CheckAgainstSlot(pic, *slot);
            // Moved last, since the checks and messages above still need the picture.
            byOffset[pic.offset] = std::move(pic);
        }
    }

    // Zero-filled, so any gap between slots stays zero.
    Bytes data(BankDataBytes, 0);
    for (const BankSlot& slot : BankIndex) {
        Pixels pixels;
        auto found = byOffset.find(slot.offset);
        if (found != byOffset.end()) {
            pixels = found->second.pixels;
        } else if (slot.large && !largeArtPresent) {
            Warn(std::string("no ") + slot.what + " yet (art/images/large.pic is missing): a plain placeholder is used");
            pixels = Placeholder(slot, slot.offset == 20616 ? 9 : 8);
        } else {
            Fail(imagesDir.string(), slot.what, "missing: no picture has offset " + std::to_string(slot.offset));
        }
        Bytes packed = PackImage(pixels);
        // Placeholders never went through CheckAgainstSlot, so this is their only size check. A
        // longer result would spill into the next slot or past the end of the data.
        if (static_cast<int>(packed.size()) != slot.bytes) Fail(imagesDir.string(), slot.what, "packed size differs from its place");
        std::copy(packed.begin(), packed.end(), data.begin() + slot.offset);
    }
    return data;
}

}  // namespace artc
