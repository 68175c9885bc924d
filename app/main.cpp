// Placeholder entry point; the component framework replaces it.
int main() { return 0; }
