#pragma once
// A family record. It remembers its husband and wife (weak references) while its lines name them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dates.h"
#include "GCField.h"
#include "INDI.h"

class INDI;
class FAM;
using IndiPtr = std::shared_ptr<INDI>;
using FamPtr = std::shared_ptr<FAM>;

class FAM : public GCField {
public:
    FAM(int level, OptText type, OptText value)
        : GCField(level, std::move(type), std::move(value)) {}
    // The individual the first HUSB (WIFE) line names, remembered once found.
    IndiPtr husband(const GCFile& store) const;
    IndiPtr wife(const GCFile& store) const;
    // The two partner rules of the program. By sex (summaries, the descendants outline): the wife
    // when the person's sex is exactly "M", otherwise the husband. By identity (the descendants
    // report and extract): the wife when the husband is that very record, otherwise the husband.
    // They differ for a woman recorded as husband, or a person of no recorded sex.
    IndiPtr partnerBySex(const INDI& person, const GCFile& store) const;
    IndiPtr partnerByIdentity(const INDI& person, const GCFile& store) const;
    // The individuals the CHIL lines name, in line order; labels naming nobody are skipped.
    std::vector<IndiPtr> children(const GCFile& store) const;
    // The first MARR line's date with the earliest completion.
    std::optional<CalendarDate> marriageDate() const;
    // The DATE text it reads, for showing as written; nothing without a DATE line.
    std::optional<std::string> marriageDateText() const;

    // Moves the CHIL lines that name an individual, with the lines under them, into birth order
    // at the end of the family's lines; CHIL lines naming nobody follow in their previous order.
    // Marks nothing.
    void sortChildren(const GCFile& store);
    // The lines in the order sortChildren gives them, leaving them as they are. `birthKey` gives
    // the birth key of the individual a label names, or nothing when it names nobody.
    using BirthKeyOf = std::function<std::optional<DateOrderKey>(const std::string& label)>;
    static std::vector<FieldPtr> inChildOrder(const std::vector<FieldPtr>& lines,
                                              const BirthKeyOf& birthKey);

    int compare(const FAM& other) const;
    // The surname orderings look spouses up in the given store (the document's).
    int compareHusbandSurname(const FAM& other, const GCFile& store) const;
    int compareHusbandSurnameReverse(const FAM& other, const GCFile& store) const;
    int compareWifeSurname(const FAM& other, const GCFile& store) const;
    int compareWifeSurnameReverse(const FAM& other, const GCFile& store) const;
    int compareMarriageDate(const FAM& other) const;
    int compareMarriageDateReverse(const FAM& other) const;

    std::string textSummary(const GCFile& store) const;

private:
    IndiPtr member(std::weak_ptr<INDI>& remembered, std::string_view tag,
                   const GCFile& store) const;

    // Not owned: the store owns its individuals. Checked on every use against the line and the
    // store, and dropped whenever the store's lists change places, so these never name a record
    // the lines do not.
    mutable std::weak_ptr<INDI> husband_;
    mutable std::weak_ptr<INDI> wife_;
    // What is remembered holds for this store and generation only (see GCFile::memberGeneration).
    mutable const GCFile* rememberedIn_ = nullptr;
    mutable std::uint64_t rememberedGeneration_ = 0;
};
