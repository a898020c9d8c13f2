#include <cstdio>

int main() {
    std::puts("Version: 1.0");
    return 0;
}
