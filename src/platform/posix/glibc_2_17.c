// The portable build's calls into the C library, bound to the versions glibc 2.17 has, so
// that the programs run on every x86-64 Linux from then on (RHEL 7, Debian 8, Ubuntu 14.04).
// The linker sends each call below here (--wrap=NAME turns a call of NAME into one of
// __wrap_NAME, in the programs and in the C++ library linked into them alike); each goes on
// to the old version of the same function, which newer glibc keeps beside the new one, or
// to the system call itself. x86-64 only: the versions are those of that port.
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// The old names: each stands for the version after "@".
__asm__(".symver lfx_old_start_main,__libc_start_main@GLIBC_2.2.5");
__asm__(".symver lfx_old_pthread_create,pthread_create@GLIBC_2.2.5");
__asm__(".symver lfx_old_pthread_join,pthread_join@GLIBC_2.2.5");
__asm__(".symver lfx_old_pthread_once,pthread_once@GLIBC_2.2.5");
__asm__(".symver lfx_old_pthread_key_create,__pthread_key_create@GLIBC_2.2.5");
__asm__(".symver lfx_old_pthread_sigmask,pthread_sigmask@GLIBC_2.2.5");
__asm__(".symver lfx_old_xstat,__xstat@GLIBC_2.2.5");
__asm__(".symver lfx_old_lxstat,__lxstat@GLIBC_2.2.5");
__asm__(".symver lfx_old_fxstat,__fxstat@GLIBC_2.2.5");

typedef int (*MainFunction)(int, char**, char**);
typedef void (*InitFunction)(int, char**, char**);
int lfx_old_start_main(MainFunction main, int argc, char** argv, InitFunction init, void (*fini)(void),
                       void (*rtld_fini)(void), void* stack_end);
int lfx_old_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
int lfx_old_pthread_join(pthread_t, void**);
int lfx_old_pthread_once(pthread_once_t*, void (*)(void));
int lfx_old_pthread_key_create(pthread_key_t*, void (*)(void*));
int lfx_old_pthread_sigmask(int, const sigset_t*, sigset_t*);
int lfx_old_xstat(int, const char*, struct stat*);
int lfx_old_lxstat(int, const char*, struct stat*);
int lfx_old_fxstat(int, int, struct stat*);

// The x86-64 layout of struct stat, the one those functions fill.
enum { kStatVersion = 1 };

// glibc 2.34 runs the program's constructors itself; 2.17 leaves them to the function the
// program's start code hands over, which that code no longer brings. This is that function.
extern InitFunction __init_array_start[] __attribute__((weak));
extern InitFunction __init_array_end[] __attribute__((weak));
static void RunConstructors(int argc, char** argv, char** envp) {
  for (InitFunction* f = __init_array_start; f < __init_array_end; ++f) (*f)(argc, argv, envp);
}

int __wrap___libc_start_main(MainFunction main, int argc, char** argv, InitFunction init, void (*fini)(void),
                             void (*rtld_fini)(void), void* stack_end) {
  (void)init;  // null from the new start code
  return lfx_old_start_main(main, argc, argv, RunConstructors, fini, rtld_fini, stack_end);
}

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg) {
  return lfx_old_pthread_create(thread, attr, run, arg);
}
int __wrap_pthread_join(pthread_t thread, void** result) { return lfx_old_pthread_join(thread, result); }
int __wrap_pthread_once(pthread_once_t* once, void (*run)(void)) { return lfx_old_pthread_once(once, run); }
int __wrap___pthread_key_create(pthread_key_t* key, void (*destroy)(void*)) {
  return lfx_old_pthread_key_create(key, destroy);
}
int __wrap_pthread_sigmask(int how, const sigset_t* set, sigset_t* old) {
  return lfx_old_pthread_sigmask(how, set, old);
}

int __wrap_stat(const char* path, struct stat* info) { return lfx_old_xstat(kStatVersion, path, info); }
int __wrap_lstat(const char* path, struct stat* info) { return lfx_old_lxstat(kStatVersion, path, info); }
int __wrap_fstat(int fd, struct stat* info) { return lfx_old_fxstat(kStatVersion, fd, info); }

// Newer than 2.17 in glibc, older in the kernel; where the kernel has neither, the callers
// see ENOSYS and take their other way.
ssize_t __wrap_copy_file_range(int in, off_t* in_offset, int out, off_t* out_offset, size_t length,
                               unsigned int flags) {
  return syscall(SYS_copy_file_range, in, in_offset, out, out_offset, length, flags);
}
ssize_t __wrap_getrandom(void* buffer, size_t length, unsigned int flags) {
  return syscall(SYS_getrandom, buffer, length, flags);
}

// The C++ library asks whether the process has one thread, to skip its atomic counts; "no"
// is always right, only slower.
char __wrap___libc_single_threaded = 0;

// The unwinder's quick way to an object's frame tables (glibc 2.35). The programs do not
// throw; without it an unwind finds no frames and ends the program, as a throw would.
struct dl_find_object;
int __wrap__dl_find_object(void* address, struct dl_find_object* result) {
  (void)address;
  (void)result;
  return -1;
}
