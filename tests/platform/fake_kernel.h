#pragma once
// The kernel's answers about memory as a test gives them: files of /proc and /sys by path, put in
// place for the life of the object, so that a test takes the huge-page path or the ordinary one
// on any machine.
#include <map>
#include <string>

#include "platform/kernel_memory.h"

namespace kestrel::test {

class FakeKernel final : public platform::KernelAnswers {
public:
    FakeKernel() : m_before(platform::UseKernelAnswers(this)) {}
    ~FakeKernel() override { platform::UseKernelAnswers(m_before); }
    FakeKernel(const FakeKernel&) = delete;
    FakeKernel& operator=(const FakeKernel&) = delete;

    std::string Text(const std::string& path) const override {
        const auto found = files.find(path);
        return found == files.end() ? std::string() : found->second;
    }

    /// Huge pages of 2 MiB on offer to a mapping that asks, with `freeBlocks` of them free and no
    /// cgroup limit; 0 free blocks: none to be had.
    void OfferHugePages(size_t freeBlocks) {
        files["/sys/kernel/mm/transparent_hugepage/enabled"] = "always [madvise] never\n";
        files["/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"] = "2097152\n";
        files["/proc/buddyinfo"] =
            "Node 0, zone   Normal  0 0 0 0 0 0 0 0 0 " + std::to_string(freeBlocks) + " 0\n";
    }

    std::map<std::string, std::string> files;

private:
    const platform::KernelAnswers* m_before;
};

}  // namespace kestrel::test
