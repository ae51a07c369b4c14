#pragma once

#include <string>
#include <vector>

// Column words of each report section, in order; the workbench's keyword help looks them up as whole
// words, so each must appear exactly so in a header line.
inline const std::vector<std::vector<std::string>> &sectionColumnWords()
{
    static const std::vector<std::vector<std::string>> words = {
        {"START_TIME", "END_TIME", "BLOCKS", "FACILITIES", "STORAGES", "FREE_MEMORY"},
        {"NAME", "VALUE"},
        {"LABEL", "LOC", "BLOCK_TYPE", "ENTRY_COUNT", "CURRENT_COUNT", "RETRY"},
        {"FACILITY", "ENTRIES", "UTIL.", "AVE. TIME", "AVAILABLE", "OWNER", "PEND", "INTER", "RETRY",
         "DELAY"},
        {"QUEUE", "MAX", "CONT.", "ENTRIES", "ENTRIES(0)", "AVE.CONT.", "AVE.TIME", "AVE.(-0)", "RETRY"},
        {"STORAGE", "CAP.", "REMAIN", "MIN.", "MAX.", "ENTRIES", "AVL.", "AVE.C.", "UTIL.", "RETRY", "DELAY"},
        {"TABLE", "MEAN", "STD.DEV.", "RANGE", "RETRY", "FREQUENCY", "CUM.%"},
        {"SAVEVALUE", "RETRY", "VALUE"},
        {"CEC", "XACT_NUMBER", "PRI", "M1", "ASSEM", "CURRENT", "NEXT", "PARAMETER", "VALUE"},
        {"FEC", "XACT_NUMBER", "PRI", "BDT", "ASSEM", "CURRENT", "NEXT", "PARAMETER", "VALUE"},
        {"LOGIC", "RETRY", "VALUE"},
        {"USER CHAIN", "CHAIN_SIZE", "RETRY", "AVE.CONT", "ENTRIES", "MAX", "AVE.TIME"},
        {"MATRIX", "ROWS", "COLUMNS", "ROW", "COLUMN", "VALUE"},
    };
    return words;
}
