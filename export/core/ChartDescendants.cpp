#include "ChartBuild.h"
#include "GCFile.h"
#include "INDI.h"

namespace chart::detail {

Layout layoutDescendants(const GCFile& store, const INDI& root, int generations) {
    (void)generations;
    Builder builder(store, Kind::Descendants);
    builder.addBox(root, 0);
    return std::move(builder.layout());
}

}  // namespace chart::detail
