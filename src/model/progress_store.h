#pragma once
// What a document owns of progress-update mode. The store itself (edits, workbook values and the
// update workbooks) lives in update/, above the model; the document only owns and deletes it.
namespace kestrel::document {

class ProgressStore {
public:
    virtual ~ProgressStore() = default;
};

}  // namespace kestrel::document
