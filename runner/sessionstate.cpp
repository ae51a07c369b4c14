/*
 * Finds a block by line; the pointer lasts while blocks stays unchanged.
 */
#include "sessionstate.h"

const SessionBlock *SessionState::blockAtLine(int line) const
{
    for (const SessionBlock &block : blocks)
        if (block.line == line)
            return &block;
    return nullptr;
}
