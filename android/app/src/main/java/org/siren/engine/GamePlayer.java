package org.siren.engine;

import android.app.Activity;

/**
 * What the game's native side knows of Java: the running activity, on which it calls host
 * methods by name, and the one native method through which the host answers.
 */
public final class GamePlayer {
    /** The activity the game calls; set by the host activity while it is alive. */
    public static Activity currentActivity;

    private GamePlayer() {}

    /**
     * Sends the game's receiver the message {@code message} with one text. Any thread may send;
     * the game takes messages between frames, one at a time, in the order they were sent.
     */
    public static native void sendToGame(String message, String payload);
}
