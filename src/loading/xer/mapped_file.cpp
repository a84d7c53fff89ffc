#include "loading/xer/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrel::document {

int OpenRegularFile(const std::filesystem::path& path) noexcept {
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

MappedFile::~MappedFile() {
    if (m_data) ::munmap(m_data, m_size);
}

void MappedFile::ReleaseBefore(const char* upTo) noexcept {
    const char* base = static_cast<const char*>(m_data);
    if (!base || upTo < base || upTo > base + m_size) return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t end = size_t(upTo - base) / page * page;
    if (end <= m_released) return;
    ::madvise(const_cast<char*>(base) + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

bool MappedFile::Open(const std::filesystem::path& path) {
    if (m_data) {
        ::munmap(m_data, m_size);
        m_data = nullptr;
        m_size = 0;
    }
    m_released = 0;
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const size_t size = size_t(st.st_size);
    // Populating at once costs one call instead of a fault per page while the text is walked.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return false;
    m_data = data;
    m_size = size;
    return true;
}

}  // namespace kestrel::document
