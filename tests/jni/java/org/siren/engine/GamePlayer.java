package org.siren.engine;

// Desktop stand-in for the engine's player class: it only publishes the running activity.
public class GamePlayer {
    public static Object currentActivity;
}
