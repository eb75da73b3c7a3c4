// The automatic log-in key-in, the disconnection and the batch start.
