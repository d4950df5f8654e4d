package org.siren.host;

import android.app.Activity;

/**
 * The activity the host grows from when the package carries the bridge alone: a plain activity
 * that loads the bridge library. The full game grows from SDL's activity instead (src/sdl).
 */
public class HostBase extends Activity {
    static {
        System.loadLibrary("siren");
    }
}
