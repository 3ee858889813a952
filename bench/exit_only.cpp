// The floor of a process start for the benchmark: a static program that only exits.
int main() { return 0; }
