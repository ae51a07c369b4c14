/*
 * Finds a block type's keyword by scanning the table; the first match wins.
 */
#include "model.hpp"

#include "keywords.hpp"

namespace gpss {

const char *blockTypeName(BlockType type)
{
    for (const Keyword &k : keywords()) {
        if (k.kind == KeywordKind::Block && k.block == type)
            return k.word;
    }
    return "";
}

} // namespace gpss
