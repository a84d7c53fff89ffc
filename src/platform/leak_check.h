#pragma once
// KESTREL_LEAK_CHECK is defined in builds whose exit runs a leak check (AddressSanitizer), where
// memory left for the process to drop would be reported.
#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_LEAK_CHECK 1
#endif
#endif
