package org.siren.host;

import org.libsdl.app.SDLActivity;

/**
 * The activity the host grows from in the full game: SDL's activity, which runs the game's
 * native main on its own thread and loads these libraries first (the game's JNI_OnLoad binds
 * the bridge while the app's classes are in reach).
 */
public class HostBase extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_mixer", "siren"};
    }

    @Override
    protected String getMainSharedObject() {
        return getContext().getApplicationInfo().nativeLibraryDir + "/libsiren.so";
    }
}
