#pragma once

#include "document/MouldParameters.h"

namespace tavrel {

// The feed-system dimensions as the scene reads them whenever it builds a feature or
// generates the mould: millimetres and degrees, already validated.
class FeedParameters {
public:
    virtual ~FeedParameters() = default;
    virtual MouldParameters Current() const = 0;
};

// Fixed values, e.g. those of a project file.
class FixedFeedParameters : public FeedParameters {
public:
    explicit FixedFeedParameters(const MouldParameters& values) : values(values) {}
    MouldParameters Current() const override { return values; }

private:
    MouldParameters values;
};

} // namespace tavrel
