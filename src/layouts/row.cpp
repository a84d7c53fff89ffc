#include "layouts/row.h"

#include "model/project_record.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"

namespace kestrel::view {

s_val* Row::GetColumnValue(int) { return &s_val::null_value(); }
s_val* Row::GetFieldValue(int) { return &s_val::null_value(); }

s_val* ActivityRow::GetColumnValue(int columnId) { return m_activity->GetColumnValue(columnId); }
s_val* ActivityRow::GetFieldValue(int fieldId) { return m_activity->GetValue(fieldId); }

s_val* WBSRow::GetColumnValue(int columnId) { return m_wbs->GetColumnValue(columnId); }
s_val* WBSRow::GetFieldValue(int fieldId) { return m_wbs->GetValue(fieldId); }

s_val* ProjectRow::GetColumnValue(int columnId) { return m_project->GetColumnValue(columnId); }
s_val* ProjectRow::GetFieldValue(int fieldId) { return m_project->GetValue(fieldId); }

s_val* ResourceRow::GetColumnValue(int columnId) { return m_resource->GetColumnValue(columnId); }
s_val* ResourceRow::GetFieldValue(int fieldId) { return m_resource->GetValue(fieldId); }

}  // namespace kestrel::view
