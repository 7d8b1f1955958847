/* Counts the frames a program presents, for bench/window_cost.sh. Loaded with LD_PRELOAD into
 * any SDL2 program (ours or a peer game), it wraps SDL_RenderPresent and SDL_GL_SwapWindow and
 * keeps, in the file named by PRESENT_COUNTER_FILE, three numbers the script can read at any
 * moment: frames presented so far and the milliseconds from the program's start to its first
 * present (one line, rewritten in place).
 * Built by the script with the system C compiler; it is not part of the game. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static unsigned long long s_frames;
static double s_start_ms = -1, s_first_ms = -1;
static int s_fd = -1;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void start(void) {
    s_start_ms = now_ms();
    const char* path = getenv("PRESENT_COUNTER_FILE");
    if (path) s_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

static void count(void) {
    ++s_frames;
    if (s_first_ms < 0) s_first_ms = now_ms() - s_start_ms;
    if (s_fd < 0) return;
    char line[96];
    const int n = snprintf(line, sizeof line, "%llu %.1f                \n", s_frames, s_first_ms);
    if (n > 0) (void)!pwrite(s_fd, line, (size_t)n, 0);
}

/* Set while SDL_RenderPresent runs: SDL's GL renderer may swap through the exported function. */
static __thread int s_presenting;

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    s_presenting = 1;
    real(renderer);
    s_presenting = 0;
    count();
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (!s_presenting) count();
}
