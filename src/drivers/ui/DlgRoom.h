// The room's property sheet: general, walls and enclosures pages that hold nothing yet;
// whichever button closes it, the room is left as it was.
#pragma once

class CNamed;
class QWidget;
class CPropertySheetDialog;

// The sheet, built for `parent` (the caller owns it).
CPropertySheetDialog* MakeRoomSheet(QWidget* parent);
int EditRoomProperties(CNamed& resource, QWidget* parent);
