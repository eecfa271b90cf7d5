/*
 * Checks the text of a GEDCOM 7 file line by line against two constant tables and returns a
 * message for what does not fit. One table says which structure a tag stands for under a given
 * parent structure, the other what payload a structure takes. substructureTable() turns the first
 * into a map on its first use, and nonStandardLines() walks the lines that textLines() and
 * parseLine() deliver, keeping a stack with the structure of the open line at each level. Each
 * line's structure becomes the key for the lines below it, so a misplaced line is judged by its
 * place and not by its tag alone.
 */
#pragma once
// Which GEDCOM 7.0 structure each line of a file is, and whether the standard allows it there.
//
// The tables are derived from the GEDCOM 7.0.18 release's extracted-files (see the NOTICE in
// tests/data/gedcom7-tags), with structure names shortened by dropping https://gedcom.io/terms/v7/.
// Generated once in extracted-files/, then formatted:
//   sed 's|https://gedcom.io/terms/v7/||g' substructures.tsv |
//     awk -F'\t' 'NR>1{print $1 "\t" ($3==$2 ? $2 : $2 "=" $3)}' | sort |
//     awk -F'\t' 'NR==1||$1!=p{if(NR>1)print "\"},"; printf "{\"%s\", \"", $1; p=$1; s=""}
//                 {printf "%s%s", s, $2; s=" "} END{print "\"},"}'
//   sed 's|https://gedcom.io/terms/v7/||g' payloads.tsv | awk -F'\t' 'NR>1{
//     k=$2~/^@/?"@":$2==""?"-":$2=="Y|<NULL>"?"Y":$2~/nonNegativeInteger/?"#":"";
//     if(k!="")printf "{\"%s\", '\''%s'\''},\n", $1, k}'

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Gedcom7Trees.h"

namespace gedcom7trees {

// A structure ("" for the file itself) and its substructures: TAG when the substructure is the
// structure of that name, TAG=structure otherwise.
struct Substructures {
    // The name that rows are looked up by. It is a structure name and not a tag: the row for DATE
    // under CHAN is "DATE-exact", the one for DATE under BIRT is "DATE".
    const char* structure;
    // Entries are split at blanks when the map is built, so neither a tag nor a structure name may
    // contain one.
    const char* substructures;
};

// A structure with no row, such as SEX or TRLR, has no substructures, and ordinary tags below it
// are reported. Long lists are written as adjacent literals that the compiler joins, so a piece
// that is continued must end with a blank; without it the last entry of one piece and the first of
// the next would fuse into one unknown tag.
inline constexpr Substructures kSubstructures[] = {
    {"",
     "CONT FAM=record-FAM HEAD INDI=record-INDI OBJE=record-OBJE REPO=record-REPO "
     "SNOTE=record-SNOTE SOUR=record-SOUR SUBM=record-SUBM TRLR"},
    {"ADDR", "ADR1 ADR2 ADR3 CITY CTRY POST STAE"},
    {"ADOP",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAMC=ADOP-FAMC FAX NOTE OBJE PHON PLAC RELI RESN SDATE "
     "SNOTE SOUR TYPE UID WWW"},
    {"ADOP-FAMC", "ADOP=FAMC-ADOP"},
    {"AGE", "PHRASE"},
    {"ALIA", "PHRASE"},
    {"ANUL",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"ASSO", "NOTE PHRASE ROLE SNOTE SOUR"},
    {"BAPL", "DATE NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"BAPM",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"BARM",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"BASM",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"BIRT",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAMC FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR "
     "TYPE UID WWW"},
    {"BLES",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"BURI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"CALN", "MEDI"},
    {"CAST",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"CHAN", "DATE=DATE-exact NOTE SNOTE"},
    {"CHIL", "PHRASE"},
    {"CHR",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAMC FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR "
     "TYPE UID WWW"},
    {"CHRA",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"CONF",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"CONL", "DATE NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"CORP", "ADDR EMAIL FAX PHON WWW"},
    {"CREA", "DATE=DATE-exact"},
    {"CREM",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"CROP", "HEIGHT LEFT TOP WIDTH"},
    {"DATA", "AGNC EVEN=DATA-EVEN NOTE SNOTE"},
    {"DATA-EVEN", "DATE=DATA-EVEN-DATE PLAC"},
    {"DATA-EVEN-DATE", "PHRASE"},
    {"DATE", "PHRASE TIME"},
    {"DATE-exact", "TIME"},
    {"DEAT",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"DIV",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"DIVF",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"DSCR",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"EDUC",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"EMIG",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"ENDL", "DATE NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"ENGA",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"EXID", "TYPE=EXID-TYPE"},
    {"FAM-CENS",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"FAM-EVEN",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"FAM-FACT",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"FAM-HUSB", "PHRASE"},
    {"FAM-NCHI",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"FAM-RESI",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"FAM-WIFE", "PHRASE"},
    {"FAMC-ADOP", "PHRASE"},
    {"FAMC-STAT", "PHRASE"},
    {"FAMS", "NOTE SNOTE"},
    {"FCOM",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"FILE", "FORM TITL TRAN=FILE-TRAN"},
    {"FILE-TRAN", "FORM"},
    {"FORM", "MEDI"},
    {"GEDC", "VERS=GEDC-VERS"},
    {"GRAD",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"HEAD",
     "COPR DATE=HEAD-DATE DEST GEDC LANG=HEAD-LANG NOTE PLAC=HEAD-PLAC SCHMA SNOTE SOUR=HEAD-SOUR "
     "SUBM"},
    {"HEAD-DATE", "TIME"},
    {"HEAD-PLAC", "FORM=HEAD-PLAC-FORM"},
    {"HEAD-SOUR", "CORP DATA=HEAD-SOUR-DATA NAME VERS"},
    {"HEAD-SOUR-DATA", "COPR DATE=DATE-exact"},
    {"HUSB", "AGE"},
    {"IDNO",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"IMMI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-CENS",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-EVEN",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-FACT",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-FAMC", "NOTE PEDI SNOTE STAT=FAMC-STAT"},
    {"INDI-NAME", "GIVN NICK NOTE NPFX NSFX SNOTE SOUR SPFX SURN TRAN=NAME-TRAN TYPE=NAME-TYPE"},
    {"INDI-NCHI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-RELI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-RESI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INDI-TITL",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"INIL", "DATE NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"MAP", "LATI LONG"},
    {"MARB",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"MARC",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"MARL",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"MARR",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"MARS",
     "ADDR AGNC ASSO CAUS DATE EMAIL FAX HUSB NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WIFE WWW"},
    {"MEDI", "PHRASE"},
    {"NAME-TRAN", "GIVN LANG NICK NPFX NSFX SPFX SURN"},
    {"NAME-TYPE", "PHRASE"},
    {"NATI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"NATU",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"NMR",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"NO", "DATE=NO-DATE NOTE SNOTE SOUR"},
    {"NO-DATE", "PHRASE"},
    {"NOTE", "LANG MIME SOUR TRAN=NOTE-TRAN"},
    {"NOTE-TRAN", "LANG MIME"},
    {"OBJE", "CROP TITL"},
    {"OCCU",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"ORDN",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"PEDI", "PHRASE"},
    {"PLAC", "EXID FORM=PLAC-FORM LANG MAP NOTE SNOTE TRAN=PLAC-TRAN"},
    {"PLAC-TRAN", "LANG"},
    {"PROB",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"PROP",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"REFN", "TYPE"},
    {"REPO", "CALN NOTE SNOTE"},
    {"RETI",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"ROLE", "PHRASE"},
    {"SCHMA", "TAG"},
    {"SDATE", "PHRASE TIME"},
    {"SLGC", "DATE FAMC NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"SLGS", "DATE NOTE PLAC SNOTE SOUR STAT=ord-STAT TEMP"},
    {"SOUR", "DATA=SOUR-DATA EVEN=SOUR-EVEN NOTE OBJE PAGE QUAY SNOTE"},
    {"SOUR-DATA", "DATE TEXT"},
    {"SOUR-EVEN", "PHRASE ROLE"},
    {"SSN",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"TEXT", "LANG MIME"},
    {"WIFE", "AGE"},
    {"WILL",
     "ADDR AGE AGNC ASSO CAUS DATE EMAIL FAX NOTE OBJE PHON PLAC RELI RESN SDATE SNOTE SOUR TYPE "
     "UID WWW"},
    {"ord-STAT", "DATE=DATE-exact"},
    {"record-FAM",
     "ANUL ASSO CENS=FAM-CENS CHAN CHIL CREA DIV DIVF ENGA EVEN=FAM-EVEN EXID FACT=FAM-FACT "
     "HUSB=FAM-HUSB MARB MARC MARL MARR MARS NCHI=FAM-NCHI NO NOTE OBJE REFN RESI=FAM-RESI RESN "
     "SLGS SNOTE SOUR SUBM UID WIFE=FAM-WIFE"},
    {"record-INDI",
     "ADOP ALIA ANCI ASSO BAPL BAPM BARM BASM BIRT BLES BURI CAST CENS=INDI-CENS CHAN CHR CHRA "
     "CONF CONL CREA CREM DEAT DESI DSCR EDUC EMIG ENDL EVEN=INDI-EVEN EXID FACT=INDI-FACT "
     "FAMC=INDI-FAMC FAMS FCOM GRAD IDNO IMMI INIL NAME=INDI-NAME NATI NATU NCHI=INDI-NCHI NMR NO "
     "NOTE OBJE OCCU ORDN PROB PROP REFN RELI=INDI-RELI RESI=INDI-RESI RESN RETI SEX SLGC SNOTE "
     "SOUR SSN SUBM TITL=INDI-TITL UID WILL"},
    {"record-OBJE", "CHAN CREA EXID FILE NOTE REFN RESN SNOTE SOUR UID"},
    {"record-REPO", "ADDR CHAN CREA EMAIL EXID FAX NAME NOTE PHON REFN SNOTE UID WWW"},
    {"record-SNOTE", "CHAN CREA EXID LANG MIME REFN SOUR TRAN=NOTE-TRAN UID"},
    {"record-SOUR", "ABBR AUTH CHAN CREA DATA EXID NOTE OBJE PUBL REFN REPO SNOTE TEXT TITL UID"},
    {"record-SUBM",
     "ADDR CHAN CREA EMAIL EXID FAX LANG=SUBM-LANG NAME NOTE OBJE PHON REFN SNOTE UID WWW"},
};

// The payload each structure takes where it is not text: a pointer (@), none (-), Y or none (Y),
// a count (#).
inline constexpr std::pair<const char*, char> kPayloadKinds[] = {
    {"ADOP", 'Y'},        {"ADOP-FAMC", '@'},   {"ALIA", '@'},        {"ANCI", '@'},
    {"ANUL", 'Y'},        {"ASSO", '@'},        {"BAPL", '-'},        {"BAPM", 'Y'},
    {"BARM", 'Y'},        {"BASM", 'Y'},        {"BIRT", 'Y'},        {"BLES", 'Y'},
    {"BURI", 'Y'},        {"CHAN", '-'},        {"CHIL", '@'},        {"CHR", 'Y'},
    {"CHRA", 'Y'},        {"CONF", 'Y'},        {"CONL", '-'},        {"CONT", '-'},
    {"CREA", '-'},        {"CREM", 'Y'},        {"CROP", '-'},        {"DATA", '-'},
    {"DEAT", 'Y'},        {"DESI", '@'},        {"DIV", 'Y'},         {"DIVF", 'Y'},
    {"EMIG", 'Y'},        {"ENDL", '-'},        {"ENGA", 'Y'},        {"FAM-CENS", 'Y'},
    {"FAM-HUSB", '@'},    {"FAM-NCHI", '#'},    {"FAM-WIFE", '@'},    {"FAMC", '@'},
    {"FAMS", '@'},        {"FCOM", 'Y'},        {"GEDC", '-'},        {"GRAD", 'Y'},
    {"HEAD", '-'},        {"HEAD-PLAC", '-'},   {"HEIGHT", '#'},      {"HUSB", '-'},
    {"IMMI", 'Y'},        {"INDI-CENS", 'Y'},   {"INDI-FAMC", '@'},   {"INDI-NCHI", '#'},
    {"INIL", '-'},        {"LEFT", '#'},        {"MAP", '-'},         {"MARB", 'Y'},
    {"MARC", 'Y'},        {"MARL", 'Y'},        {"MARR", 'Y'},        {"MARS", 'Y'},
    {"NATU", 'Y'},        {"NMR", '#'},         {"OBJE", '@'},        {"ORDN", 'Y'},
    {"PROB", 'Y'},        {"REPO", '@'},        {"RETI", 'Y'},        {"SCHMA", '-'},
    {"SLGC", '-'},        {"SLGS", '-'},        {"SNOTE", '@'},       {"SOUR", '@'},
    {"SOUR-DATA", '-'},   {"SUBM", '@'},        {"TOP", '#'},         {"TRLR", '-'},
    {"WIDTH", '#'},       {"WIFE", '-'},        {"WILL", 'Y'},        {"record-FAM", '-'},
    {"record-INDI", '-'}, {"record-OBJE", '-'}, {"record-REPO", '-'}, {"record-SOUR", '-'},
    {"record-SUBM", '-'},
};

// The places where lines may stand: (structure, tag) -> the structure of a line with that tag
// there.
inline const std::map<std::pair<std::string, std::string>, std::string>& substructureTable() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the reference handed out stays valid and later calls cost no parsing.
    static const auto table = [] {
        std::map<std::pair<std::string, std::string>, std::string> out;
        for (const Substructures& entry : kSubstructures) {
            std::istringstream words(entry.substructures);
            std::string word;
            while (words >> word) {
                // Without a "=" eq is npos, and substr(0, npos) is the whole word. In the row of
                // ADOP, "AGE" gives (ADOP, AGE) -> AGE, while "FAMC=ADOP-FAMC" gives (ADOP, FAMC)
                // -> ADOP-FAMC.
                const size_t eq = word.find('=');
                const std::string tag = word.substr(0, eq);
                // The value is a structure name that may itself be the first half of other keys.
                // This is how a chain is followed: (ADOP, FAMC) gives ADOP-FAMC, and (ADOP-FAMC,
                // ADOP) gives FAMC-ADOP.
                out[{entry.structure, tag}] = eq == std::string::npos ? tag : word.substr(eq + 1);
            }
        }
        return out;
    }();
    return table;
}

// What is wrong with the file's lines by the tables above, one message per line at fault; nothing
// for a valid file. Lines under an extension tag (starting with "_") are the extension's and are
// not checked; CONT may continue any line with a payload.
inline std::vector<std::string> nonStandardLines(std::string_view text) {
    // Keyed by structure, since one tag can take different payloads by place: HUSB in a family
    // record is FAM-HUSB and takes a pointer, while HUSB under MARR is HUSB and takes none.
    // Structures absent from this map take text.
    static const std::map<std::string, char> kinds(std::begin(kPayloadKinds),
                                                   std::end(kPayloadKinds));
    const auto& table = substructureTable();
    // Stands on the stack for a line whose substructures are not judged. It must not be the name
    // of a structure in the tables, or that structure's lines would be skipped too.
    const std::string unchecked = "?";
    std::vector<std::string> problems;
    // Index equals level. After a line at level n has been accepted the stack holds n + 1 entries,
    // the last being that line.
    std::vector<std::string> open;  // the structure of the open line at each level
    // The level of the last line that a CONT may be measured against. -1 means there is none: a
    // CONT below level 0 can match neither of the two conditions for following it.
    int previousLevel = -1;
    bool previousWasCont = false;
    int number = 0;
    for (std::string_view raw : textLines(text)) {
        ++number;
        // Numbers count from 1 and include blank and unreadable lines, so they agree with what an
        // editor shows.
        const std::string at = "line " + std::to_string(number) + " (" + std::string(raw) + "): ";
        const auto line = parseLine(raw);
        // A line may go at most one level deeper than the last one on the stack. After a level 1
        // line the stack holds 2 entries, so level 2 is accepted and level 3 is not. A blank line
        // fails here too, because parseLine() wants a level.
        if (!line || static_cast<size_t>(line->level) > open.size()) {
            problems.push_back(at + "not a line of this place");
            // The stack is left as it was, so the next good line is placed against the last good
            // one. Resetting the level means that a CONT straight after the bad line is reported
            // as well.
            previousLevel = -1;
            continue;
        }
        // Drops the previous line at this level and everything deeper, which leaves the parent on
        // top. The check above guarantees that this never grows the stack.
        open.resize(static_cast<size_t>(line->level));
        // At level 0 the stack is empty and the parent is "", the table's key for the file itself.
        const std::string parent = open.empty() ? std::string() : open.back();
        // A label does not end the checks; the line's tag and payload are still looked at.
        if (!line->xref.empty() && line->level != 0)
            problems.push_back(at + "a label below level 0");
        // The mark is inherited: a line whose parent is unchecked becomes unchecked too, so the
        // whole subtree is passed over. Level jumps, unreadable lines and labels below level 0 are
        // still reported there, as those checks come first.
        if (parent == unchecked || line->tag.starts_with('_')) {
            open.push_back(unchecked);
            continue;
        }
        // CONT is handled before the table lookup because it is not listed under the structures it
        // continues. After "1 NOTE a" a "2 CONT b" follows, since 1 is 2 - 1, and a second "2 CONT
        // c" follows because the line before it was a CONT at level 2. After "2 LANG en" a "2 CONT
        // d" does not: the levels match, but the previous line was no CONT.
        if (line->tag == "CONT" && !open.empty()) {
            // A continuation comes right after the line it continues or after another one.
            const bool follows = previousLevel == line->level - 1 ||
                                 (previousLevel == line->level && previousWasCont);
            // The parent has to be tested as well. A "3 CONT" under a "2 CONT" would pass the
            // level test, though continuations stand side by side and not below each other.
            if (parent == "CONT" || !follows)
                problems.push_back(at + "CONT away from the line it continues");
            // Pushed even when misplaced, so that lines below it have a parent. CONT has no row in
            // the table, so an ordinary tag there is reported.
            open.push_back("CONT");
            previousLevel = line->level;
            previousWasCont = true;
            continue;
        }
        // Set before the lookup, so the line counts as the previous one for a following CONT even
        // when its payload turns out wrong.
        previousLevel = line->level;
        previousWasCont = false;
        // The parent's structure is half of the key: DATE is found as HEAD-DATE under HEAD, as
        // DATE-exact under CREA and not at all under NOTE.
        const auto found = table.find({parent, line->tag});
        if (found == table.end()) {
            problems.push_back(at + line->tag + " is no substructure of " +
                               (parent.empty() ? std::string("the file") : parent));
            // Nothing is known about what may stand below an unknown line, so its subtree is left
            // unchecked and one wrong tag gives one message instead of one for each line under it.
            open.push_back(unchecked);
            continue;
        }
        const std::string& structure = found->second;
        // Pushed before the payload is judged: a wrong payload does not change which substructures
        // belong here, so those are still checked.
        open.push_back(structure);
        const auto kind = kinds.find(structure);
        // An absent payload and an empty one look alike in this copy. The cases where the
        // difference counts ask line->payload itself.
        const std::string payload = line->payload.value_or("");
        bool fits = true;
        // 't' matches no case label, so a structure without an entry goes to the default branch.
        switch (kind == kinds.end() ? 't' : kind->second) {
            case '-':
                // Even an empty payload is too much: "1 CHAN " with a blank after the tag has one,
                // "1 CHAN" does not.
                fits = !line->payload;
                break;
            case 'Y':
                // Just a capital Y or no payload at all. "y", "N" and an empty payload after a
                // trailing blank do not fit.
                fits = !line->payload || payload == "Y";
                break;
            case '@':
                // The search starts after the first @ and has to stop at the last one, so
                // everything between must be a capital, digit or underscore. For "@I1@" it stops
                // at index 3, which is size - 1; for "@i1@" it stops at 1. The size test rules out
                // "@@", which has nothing between. Whether the record pointed to exists is not
                // looked at, so "@VOID@" fits like any label.
                fits = payload.size() > 2 && payload.front() == '@' && payload.back() == '@' &&
                       payload.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", 1) ==
                           payload.size() - 1;
                break;
            case '#':
                // Digits only, and at least one. The number is never converted, so its size cannot
                // overflow anything; "-1" and "2.5" do not fit.
                fits = !payload.empty() &&
                       payload.find_first_not_of("0123456789") == std::string::npos;
                break;
            default:  // text: a leading @ is written @@
                // "@home" does not fit, "@@home" does, and so does no payload. The text is not
                // examined further: a date, an enumeration value or a language tag passes here
                // whatever it says.
                fits = !payload.starts_with('@') || payload.starts_with("@@");
        }
        if (!fits) problems.push_back(at + "not a payload of " + structure);
    }
    return problems;
}

}  // namespace gedcom7trees
