#pragma once
// Numbered file series: a first file name whose trailing number counts up
// or down from file to file (REC001.DAT, REC002.DAT, ... or LINE-5,
// LINE-4, ...). The numbered-file dialogs build a series; the data maps and
// the batch Z-V page take the file names from it.
//
// Names are UTF-8 paths kept whole (no length limit: the series lives only
// in memory). Files are numbered from 1; the number of file I is
// OrgOrd + (I - 1) counting up, OrgOrd - (I - 1) counting down, formed in
// 64 bits. Separators of a folder are '/', '\' and ':'.
#include <cstdint>
#include <string>

namespace kvd {

struct BthName {
    std::string Orgnm;        // the first file name as given, folder included
    std::string Hdnm;         // Orgnm without its extension and its trailing number
    std::string Ordnm;        // not used; stays empty
    std::string Extnm;        // the extension with its point, at most 4 characters
    bool Ford = false;        // the first name ends in a number: a numbered series
    bool Finc = false;        // numbers increase from file to file (else decrease)
    std::int32_t Dfxd = 0;    // fixed digit count (zeros in front); 0 = free width
    std::int32_t Orgfxd = 0;  // characters of the first name's number text ('-' counted)
    std::int32_t OrgOrd = 0;  // number of the first file
    std::int32_t BthN = 0;    // number of files in the series
};

// Every field zero or empty.
void ClrBthName(BthName& B);

// B describes the series that starts at Name, with BthN 1. A trailing
// number that does not fit a signed 32-bit integer is refused: false, B
// cleared (BthN 0, an unusable series) and `err` (when given) holds the
// text to show.
bool SetBthName(BthName& B, const std::string& Name, std::string* err = nullptr);

// Full name of file I (1-based); empty when I is out of range of a numbered
// series of two or more files. A single file or a name without number
// gives Orgnm for every I.
std::string BthFileName(const BthName& B, std::int32_t I);

// Name of the last file without its folder (empty for an empty series).
std::string BthLastName(const BthName& B);

// One-line caption: "? ... ?" for an empty series, Orgnm for one file,
// else Orgnm + " ... " + the last name.
std::string BthCaption(const BthName& B);

}  // namespace kvd
