/*
 * Stores a pen in the same field order both ways; width and style keep only their low 16 bits.
 */
#include "charts/ObjColor.h"

#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CObjColor, CObject, 223, false, 16)

void CObjColor::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteDWord(colour);
        ar.WriteWord(static_cast<uint16_t>(width));
        ar.WriteWord(static_cast<uint16_t>(style));
    } else {
        colour = ar.ReadDWord();
        width = ar.ReadWord();
        style = ar.ReadWord();
    }
}
