#include "ChartBuild.h"
#include "GCFile.h"
#include "INDI.h"

namespace chart::detail {

Layout layoutFan(const GCFile& store, const INDI& root, int generations, int angle) {
    (void)generations, (void)angle;
    Builder builder(store, Kind::Fan);
    builder.addBox(root, 0);
    return std::move(builder.layout());
}

}  // namespace chart::detail
