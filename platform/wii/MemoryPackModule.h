#pragma once

// The memory pack carried by a module on the disc. RegisterMemoryPackData
// loads the program's module list "/Zarel3.sel" and the module
// "/MemPack.rso", links the module, asks its export "GetMemoryPack" for the
// pack's bytes and registers them with the file system, which mounts them
// under the empty root. Without the files the game runs from its folders and
// pack files alone, and nothing is reported.
//
// Both run on the main thread: registering in the game's PreStartup, before
// the file system's Startup mounts the pack; unregistering in the game's
// Shutdown, after which nothing may read from the pack.

// True when the module was linked and asked for its pack, whether or not it
// held one.
bool RegisterMemoryPackData();
// Unlinks and frees the module, and withdraws its pack from the file system
// so that the freed bytes are never mounted; nothing without a module.
void UnregisterMemoryPackData();
