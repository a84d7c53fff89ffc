#include "model/wbs_record.h"

#include <string>

#include "model/field_dispatch.h"
#include "model/project_record.h"

namespace kestrel::document {

namespace {

const FieldDispatch<WbsRecord>& Dispatch() {
    static const FieldDispatch<WbsRecord> kDispatch(
        FieldTable::Wbs, 416, 554,
        {
            KESTREL_FIELD(WbsRecord, indep_remain_work_qty),
            KESTREL_FIELD(WbsRecord, indep_remain_total_cost),
            KESTREL_FIELD(WbsRecord, orig_cost),
            KESTREL_FIELD(WbsRecord, anticip_end_date),
            KESTREL_FIELD(WbsRecord, anticip_start_date),
            KESTREL_FIELD(WbsRecord, node_type),
            KESTREL_FIELD(WbsRecord, status_code),
            KESTREL_FIELD(WbsRecord, phase_id),
            KESTREL_FIELD(WbsRecord, wbs_concat_name),
            KESTREL_FIELD(WbsRecord, wbs_path),
            KESTREL_FIELD(WbsRecord, sum_data_flag),
            KESTREL_FIELD(WbsRecord, wbs_name),
        },
        {
            // The project's code, shown under the key of the id column.
            IdField<WbsRecord>{539, [](WbsRecord& r) -> s_val* {
                                   return r.project ? &r.project->proj_short_name : nullptr;
                               }},
        });
    return kDispatch;
}

}  // namespace

s_val* WbsRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

void WbsRecord::DeriveAfterXerLoad() {
    DeriveCodePaths();
    node_type = s_node_type(parent ? 0 : 1);
}

void WbsRecord::DeriveCodePaths() {
    // This node, then its ancestors nearest first. Brent's cycle check keeps the walk bounded when
    // the parent chain loops: the walk stops before the first node met a second time.
    std::vector<const WbsRecord*> chain{this};
    const WbsRecord* mark = this;
    size_t power = 1;
    size_t steps = 0;
    for (const WbsRecord* p = parent; p; p = p->parent) {
        ++steps;
        if (p == mark) {
            // A loop of `steps` nodes: keep the chain up to its first repeated node.
            for (size_t j = steps; j < chain.size(); ++j) {
                if (chain[j] == chain[j - steps]) {
                    chain.resize(j);
                    break;
                }
            }
            break;
        }
        chain.push_back(p);
        if (steps == power) {
            mark = p;
            power *= 2;
            steps = 0;
        }
    }

    std::wstring full;
    for (size_t i = chain.size(); i-- > 1;) {
        full += chain[i]->wbs_short_name.text();
        full += L'.';
    }
    full += wbs_short_name.text();

    // Short names were undoubled when read; append keeps their quotes as they are.
    const size_t dot = full.find(L'.');
    wbs_concat_name = s_string();
    wbs_concat_name.append(full.c_str());
    wbs_path = s_string();
    wbs_path.append(chain.size() > 1 && dot != std::wstring::npos ? full.c_str() + dot + 1
                                                                  : wbs_short_name.text().c_str());
}

}  // namespace kestrel::document
