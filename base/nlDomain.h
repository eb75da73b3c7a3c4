// nlDomain: the users of a computer's account database and the names of the logged-on user.
//
// Lists are two parallel arrays of 8-bit strings (current code page) on the runtime heap,
// account names and full names, freed only by nlDomain_freeAllUsers. Only the local computer
// is served (a null server name); another server gives the system's error for it.
#pragma once

extern "C" {

// Lists the normal user accounts with their full names; each output address may be null.
// 0, or the system's error code of a failed enumeration (the lists are then empty). When memory
// runs out the listing stops and the count holds the accounts listed in full.
int nlDomain_getAllUsers(const char* server, char*** accountNames, char*** fullNames, int* count);
// Frees every string of both arrays (null arrays are ignored) and the arrays.
void nlDomain_freeAllUsers(char** accountNames, char** fullNames, int count);
// The user's display name, else the account name without its domain, into buffer (size
// characters); 0 or the system's error code. A null buffer gives 0.
int nlDomain_getCurrentLoginName(char* buffer, int size);
// The full name of an account (null: the logged-on user, whose name is written to the output
// first) into out (256 bytes); 0 or the system's error code. A null output gives 0.
int nlDomain_getUserFullName(const char* server, char* out, const char* userName);

}  // extern "C"
