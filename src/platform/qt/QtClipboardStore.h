// The clipboard store on the system clipboard: each format is a MIME type named after it
// ("Calvenor Resource" is application/x-calvenor-resource); pictures go as SVG and PNG.
#pragma once

#include "platform/ClipboardStore.h"

class QtClipboardStore : public ClipboardStore {
public:
    bool Put(const std::string& format, const std::vector<uint8_t>& data) override;
    bool AddPicture(const std::string& svg, const std::vector<uint8_t>& png) override;
    std::optional<std::vector<uint8_t>> Get(const std::string& format) override;
    bool Has(const std::string& format) override;

    static std::string MimeType(const std::string& format);
};
