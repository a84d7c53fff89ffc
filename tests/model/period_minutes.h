#pragma once
// The minutes a calendar day's periods cover, worked out in the tests from the parsed periods
// alone.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/calendar_record.h"

namespace kestrel::document {

/// The sum of finish minus start over the periods; a period that ends before it starts adds none.
inline int64_t PeriodMinutes(const std::vector<WorkPeriod>& periods) {
    int64_t sum = 0;
    for (const WorkPeriod& p : periods)
        sum += std::max<int64_t>(0, int64_t(p.finish.minutes()) - int64_t(p.start.minutes()));
    return sum;
}

}  // namespace kestrel::document
