#pragma once
// A family record. It remembers its husband and wife (weak references) until told to forget.

#include <memory>

#include "GCField.h"

class INDI;

class FAM : public GCField {
public:
    FAM(int level, OptText type, OptText value) : GCField(level, std::move(type), std::move(value)) {}
    // Drops the remembered husband and wife.
    void forget() {
        husband_.reset();
        wife_.reset();
    }

private:
    std::weak_ptr<INDI> husband_;
    std::weak_ptr<INDI> wife_;
};
