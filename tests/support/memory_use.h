#pragma once
// Memory and leak checks that mean the same in the plain and the sanitizer build.

namespace testsupport {

// Memory to watch for growth, in kB. In a plain build the resident set size,
// measured after the allocator has given its free blocks back to the system.
// Under AddressSanitizer, whose allocator keeps freed blocks resident in its
// quarantine for a while, the resident size grows with any churn; there it is
// the bytes in live allocations, of the game and of the libraries alike.
long memory_in_use_kb();
// What memory_in_use_kb measures, for messages.
const char* memory_measure();

// Under LeakSanitizer: looks for memory that nothing points to any more,
// reports it on the standard error stream and returns true if there is any.
// Without the sanitizer: false.
bool leaks_found();

// Under LeakSanitizer: the process's final leak check, run now instead of at
// exit, and fatal if anything leaked. At exit the library and driver threads
// are being taken down while the check stops them to read their stacks; a
// thread caught halfway through exiting can crash the checker itself. Called
// once the tests are done and every thread the tests left is idle.
void final_leak_check();

}  // namespace testsupport
