// Image lists are Windows objects: a Linux build never records one.
void DestroyImageList(void*) {}
