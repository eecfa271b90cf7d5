#pragma once
// An individual record: every property is computed from its lines on demand.

#include "GCField.h"

class INDI : public GCField {
public:
    INDI(int level, OptText type, OptText value) : GCField(level, std::move(type), std::move(value)) {}
};
