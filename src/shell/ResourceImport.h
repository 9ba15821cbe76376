// The Import and Export commands shared by every resource view.
#pragma once

#include <string>

class CDaxlabDoc;
class CNamed;

// The resource kind an import makes: by the extension (.cir a network, .wav a signal
// generator, .frd, .zma, .imp and .txt a dataset); for another extension the Network filter
// (0) gives a network, the Wave filter (3) a generator, any other a dataset.
int ImportTypeFor(int filterIndex, const std::string& path);
// Asks for a file and imports it as a new resource in the root folder. A failed import says
// so and leaves nothing behind. Answers the new resource's id, or 0.
uint32_t ImportResource(CDaxlabDoc& doc);
// Imports `path` (filter index as above, -1 unknown); the same rules without the dialog.
uint32_t ImportFile(CDaxlabDoc& doc, const std::string& path, int filterIndex);
// Asks for a file and exports the resource to it; answers true when it was written.
bool ExportResource(CNamed& resource);
