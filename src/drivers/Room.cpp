/*
 * Registers the room class and duplicates rooms through CopyFrom.
 */
#include "drivers/Room.h"

CALV_IMPLEMENT_CLASS(CRoom, CNamed, CRoom::kSchema, false, 40)

std::unique_ptr<CNamed> CRoom::Duplicate() const {
    auto copy = std::make_unique<CRoom>();
    copy->CopyFrom(*this);
    return copy;
}
