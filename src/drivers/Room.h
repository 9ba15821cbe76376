// A listening room: a resource with a name, a description and its times, and no data of its
// own yet.
#pragma once

#include <memory>

#include "core/Named.h"

class CRoom : public CNamed {
    CALV_DECLARE_CLASS(CRoom)
public:
    static constexpr uint32_t kSchema = 260;

    int GetType() const override { return kTypeRoom; }
    std::unique_ptr<CNamed> Duplicate() const override;
};
